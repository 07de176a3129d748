// pxm --history --csv on a history of 100 MB, beside cat of the same file:
// the wall time and the peak memory of each process, and the time the
// listing takes inside one process with its output thrown away (reading
// and formatting, no writing), medians over the runs.
//
//     pxm_bench_listing [--runs N] [--pxm PATH] [--megabytes N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/history.h"
#include "core/history_chain.h"

namespace {

struct Run {
    double ms = 0;
    long peakKb = 0;
};

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs `argv` with its output to /dev/null; its wall time and peak memory.
Run runProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Run run{since(start), usage.ru_maxrss};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pxm_bench_listing: %s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return run;
}

class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double inProcess(const std::string& dir, core::HistoryLayout layout) {
    Discard discard;
    std::ostream out(&discard);
    const auto start = std::chrono::steady_clock::now();
    if (core::printHistory(dir, std::nullopt, layout, out, out) != 0) std::exit(1);
    return since(start);
}

// history.csv as pxm writes it, of at least `bytes`: a year's saves of a
// van, expenses and mileage by turns, each line chained to the one before.
void writeHistory(const std::string& file, size_t bytes) {
    std::ofstream out(file, std::ios::binary);
    std::string text = core::csvLine(core::chainedHistoryHeader());
    std::string previous;
    core::VehicleRecord before{"Van, blue", 1234, 56, 789, 4500, 1200, 35200, 5700};
    size_t written = 0;
    for (int i = 0; written + text.size() < bytes; ++i) {
        core::VehicleRecord after = before;
        after.fueltotal += 25;
        after.busmiles += 40;
        after.vehmileage += 60;
        text += core::chainedLine(previous, *core::changeRow(i % 2 ? core::HistoryEvent::Expenses
                                                                    : core::HistoryEvent::Mileage,
                                                             "VEH.001", before, after, 1772888709 + i * 600));
        before = after;
        if (text.size() > (1 << 20)) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            written += text.size();
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    size_t megabytes = 100;
    std::string pxm = PXM_BINARY;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--pxm") == 0) pxm = argv[i + 1];
        else if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = static_cast<size_t>(std::atol(argv[i + 1]));
    }
    char dirTemplate[] = "/tmp/pxm-history-bench-XXXXXX";
    if (!::mkdtemp(dirTemplate)) return 1;
    const std::string dir = dirTemplate;
    const std::string file = dir + "/history.csv";
    writeHistory(file, megabytes << 20);
    const auto size = std::filesystem::file_size(file);

    std::vector<double> catMs, pxmMs, csvMs, tableMs, catKb, pxmKb;
    runProcess({"cat", file});  // the file in the page cache for every run alike
    for (int r = 0; r < runs; ++r) {
        const Run cat = runProcess({"cat", file});
        const Run listed = runProcess({pxm, "-d", dir, "--history", "--csv"});
        catMs.push_back(cat.ms);
        catKb.push_back(static_cast<double>(cat.peakKb));
        pxmMs.push_back(listed.ms);
        pxmKb.push_back(static_cast<double>(listed.peakKb));
        csvMs.push_back(inProcess(dir, core::HistoryLayout::Csv));
        tableMs.push_back(inProcess(dir, core::HistoryLayout::Table));
    }
    std::filesystem::remove_all(dir);

    const double mb = static_cast<double>(size) / (1 << 20);
    std::printf("history of %.1f MB, %d runs, %s\n\n", mb, runs, pxm.c_str());
    std::printf("| measure (median)                               |      value |\n");
    std::printf("|------------------------------------------------|------------|\n");
    std::printf("| pxm --history --csv: wall time (ms)            | %10.1f |\n", median(pxmMs));
    std::printf("| pxm --history --csv: peak memory (kB)          | %10.0f |\n", median(pxmKb));
    std::printf("| cat of the same file: wall time (ms)           | %10.1f |\n", median(catMs));
    std::printf("| cat of the same file: peak memory (kB)         | %10.0f |\n", median(catKb));
    std::printf("| CSV in process, output thrown away (ms)        | %10.1f |\n", median(csvMs));
    std::printf("| table in process (two readings), same (ms)     | %10.1f |\n", median(tableMs));
    const double limit = 2 * median(catMs) + median(csvMs);
    std::printf("\nTargets (none is a test):\n");
    std::printf("- [%s] peak memory %.0f kB <= 16384 kB\n", median(pxmKb) <= 16384 ? "met" : "MISSED", median(pxmKb));
    std::printf("- [%s] time %.1f ms <= 2 x cat %.1f ms + the formatting %.1f ms = %.1f ms\n",
                median(pxmMs) <= limit ? "met" : "MISSED", median(pxmMs), median(catMs), median(csvMs), limit);
    return 0;
}

// pxm --history --csv on a history of 100 MB, beside cat and awk -F, '{print $1}'
// of the same file:
// the wall and CPU time and the peak memory of each process, and the time
// the listing takes inside one process with its output thrown away
// (reading and formatting, no writing), medians over the runs.
//
//     pxm_bench_listing [--runs N] [--pxm PATH] [--megabytes N]
#include <sys/resource.h>
#include <time.h>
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

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_listing.h"

namespace {

// One measurement. A run inside this process leaves peakKb at 0, as only the child processes have
// a peak of their own to report.
struct Run {
    double ms = 0;
    double cpuMs = 0;  // user and system
    long peakKb = 0;
};

// Seconds and microseconds are brought to milliseconds apart: 1 s 250,000 us of user time and
// 50,000 us of system time give 1000 + 300 = 1300 ms.
double cpuMs(const rusage& usage) {
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The CPU time of the whole process since it began, so a caller takes the difference of two
// readings.
double processCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs `argv` with its output to /dev/null; its wall time and peak memory.
Run runProcess(const std::vector<std::string>& argv) {
    // The pointers lead into the strings of `argv`, which outlive the call. execvp takes pointers
    // to non-const char and finds the end of the list by the null one.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Taken before the fork, so the wall time includes making the process and loading the program.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    // Only standard output is thrown away; the program's errors still reach the terminal. When
    // execvp fails, _exit leaves without flushing the stdio buffers copied from the parent, and
    // the 127 makes the parent report a failure.
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // wait4 gives the usage of this one child, where RUSAGE_CHILDREN would add up the earlier
    // ones. The braces are evaluated from left to right, so the clock is read first. Linux gives
    // ru_maxrss in kB.
    Run run{since(start), cpuMs(usage), usage.ru_maxrss};
    // A failed run would yield a meaningless time, so the whole bench stops. The number printed is
    // the raw wait status: exit code 127 shows as 32512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pxm_bench_listing: %s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return run;
}

// It has no buffer and claims to have taken everything it is given, so the stream stays good and
// the listing does all its formatting at no cost for output.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The listing inside this process, its output thrown away.
Run inProcess(const std::string& dir, core::ListingLayout layout) {
    Discard discard;
    std::ostream out(&discard);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    if (!core::printHistory(dir, std::nullopt, layout, out, out)) std::exit(1);
    return {since(start), processCpuMs() - cpuStart, 0};
}

// history.csv as pxm writes it, of at least `bytes`: a year's saves of a
// van, expenses and mileage by turns, each line chained to the one before.
void writeHistory(const std::string& file, size_t bytes) {
    // The text gathers in `text` and goes to the file in blocks; `written` counts what has already
    // gone.
    std::ofstream out(file, std::ios::binary);
    std::string text = core::csvLine(core::chainedHistoryHeader());
    std::string previous;
    core::VehicleRecord before{"Van, blue", 1234, 56, 789, 4500, 1200, 35200, 5700};
    size_t written = 0;
    // Both the written and the waiting bytes count, so the file passes `bytes` by less than one
    // row. With 0 bytes asked for, the header alone is written.
    for (int i = 0; written + text.size() < bytes; ++i) {
        core::VehicleRecord after = before;
        after.fuelTotal += 25;
        after.businessMiles += 40;
        after.odometer += 60;
        // The event alternates, but the same three totals grow on each row, so there is always a
        // change to record. Rows are ten minutes apart.
        text += core::chainedLine(previous, *core::changeRow(i % 2 ? core::HistoryEvent::Expenses
                                                                    : core::HistoryEvent::Mileage,
                                                             "VEH.001", before, after, 1772888709 + i * 600));
        before = after;
        // Writing at about 1 MiB keeps the text held in memory near that size, however large the
        // file is.
        if (text.size() > (1 << 20)) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            written += text.size();
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Takes a copy to sort, so the caller's order is kept. An even count gives the upper middle value:
// 1, 2, 3, 4 gives 3. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `field` may be a pointer to a member or a function of a Run; std::invoke takes either.
template <typename Field>
std::vector<double> select(const std::vector<Run>& runs, Field field) {
    std::vector<double> values;
    for (const Run& r : runs) values.push_back(std::invoke(field, r));
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    size_t megabytes = 100;
    std::string pxm = PXM_BINARY;
    // Options are read in pairs of name and value. An unknown pair is passed over, and so is a
    // last name without a value.
    for (int i = 1; i + 1 < argc; i += 2) {
        // atoi makes 0 of a word, and the lower bound of 1 turns that into one run, so median has
        // a value to return.
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--pxm") == 0) pxm = argv[i + 1];
        else if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = static_cast<size_t>(std::atol(argv[i + 1]));
    }
    char dirTemplate[] = "/tmp/pxm-history-bench-XXXXXX";
    if (!::mkdtemp(dirTemplate)) return 1;
    const std::string dir = dirTemplate;
    const std::string file = dir + "/history.csv";
    writeHistory(file, megabytes << 20);
    // The real size and not the one asked for, since the last row goes past it.
    const auto size = std::filesystem::file_size(file);

    std::vector<Run> cat, awk, listed, csv, table;
    runProcess({"cat", file});  // the file in the page cache for every run alike
    // The five measurements take turns within each round, so a slow spell of the machine falls on
    // all of them and not on one alone.
    for (int r = 0; r < runs; ++r) {
        cat.push_back(runProcess({"cat", file}));
        awk.push_back(runProcess({"awk", "-F,", "{print $1}", file}));
        listed.push_back(runProcess({pxm, "-d", dir, "--history", "--csv"}));
        csv.push_back(inProcess(dir, core::ListingLayout::Csv));
        table.push_back(inProcess(dir, core::ListingLayout::Table));
    }
    std::filesystem::remove_all(dir);

    const double mb = static_cast<double>(size) / (1 << 20);
    auto wall = [](const std::vector<Run>& runs) { return median(select(runs, &Run::ms)); };
    auto cpu = [](const std::vector<Run>& runs) { return median(select(runs, &Run::cpuMs)); };
    const double peak = median(select(listed, [](const Run& r) { return static_cast<double>(r.peakKb); }));
    const double catPeak = median(select(cat, [](const Run& r) { return static_cast<double>(r.peakKb); }));
    std::printf("history of %.1f MB, %d runs, %s\n\n", mb, runs, pxm.c_str());
    std::printf("| measure (median)                               |  wall (ms) |   CPU (ms) |\n");
    std::printf("|------------------------------------------------|------------|------------|\n");
    std::printf("| pxm --history --csv                            | %10.1f | %10.1f |\n", wall(listed), cpu(listed));
    std::printf("| cat of the same file                           | %10.1f | %10.1f |\n", wall(cat), cpu(cat));
    std::printf("| awk -F, '{print $1}' of the same file          | %10.1f | %10.1f |\n", wall(awk), cpu(awk));
    std::printf("| CSV in process, output thrown away             | %10.1f | %10.1f |\n", wall(csv), cpu(csv));
    std::printf("| table in process (two readings), same          | %10.1f | %10.1f |\n", wall(table), cpu(table));
    std::printf("\npeak memory: pxm --history --csv %.0f kB, cat %.0f kB\n", peak, catPeak);
    std::printf("\nTargets (none is a test):\n");
    std::printf("- [%s] peak memory %.0f kB <= 16384 kB\n", peak <= 16384 ? "met" : "MISSED", peak);
    std::printf("- [%s] wall time %.1f ms <= awk's %.1f ms\n", wall(listed) <= wall(awk) ? "met" : "MISSED",
                wall(listed), wall(awk));
    // The plus turns each lambda into a plain function pointer. Two lambdas have two types, and
    // the pairs in this list must share one.
    for (const auto& [name, of] : {std::pair{"wall", +wall}, std::pair{"CPU", +cpu}}) {
        // The allowance is reading and writing at twice cat's cost plus the formatting: with cat
        // at 20 ms and the listing in process at 150 ms the limit is 190 ms.
        const double limit = 2 * of(cat) + of(csv);
        std::printf("- [%s] %s time %.1f ms <= 2 x cat %.1f ms + the formatting %.1f ms = %.1f ms\n",
                    of(listed) <= limit ? "met" : "MISSED", name, of(listed), of(cat), of(csv), limit);
    }
    return 0;
}

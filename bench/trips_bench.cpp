// pxm --mileage-log and pxm --trips --csv on a busy year's trip log:
// 10,000 trips over five vehicles (2,000 each, some with a gap before them,
// one in a hundred corrected), each with its history line, beside cat of
// the same trips.csv: the wall and CPU time and the peak memory of each
// process, medians over the runs.
//
//     pxm_bench_trips [--runs N] [--pxm PATH] [--trips N] [--keep 1]
//
// --keep 1 leaves the data directory in place (its path is printed).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "trip_year.h"


namespace {

struct Run {
    double ms = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

// Runs `argv` with its output to /dev/null; its wall and CPU time and peak memory.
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
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pxm_bench_trips: %s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return {ms, cpu, usage.ru_maxrss};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Field>
double medianOf(const std::vector<Run>& runs, Field field) {
    std::vector<double> values;
    for (const Run& r : runs) values.push_back(static_cast<double>(std::invoke(field, r)));
    return median(values);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int count = 10000;
    bool keep = false;
    std::string pxm = PXM_BINARY;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--pxm") == 0) pxm = argv[i + 1];
        else if (std::strcmp(argv[i], "--trips") == 0) count = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--keep") == 0) keep = std::atoi(argv[i + 1]) != 0;
    }
    ::setenv("TZ", "UTC0", 1);
    char dirTemplate[] = "/tmp/pxm-trips-bench-XXXXXX";
    if (!::mkdtemp(dirTemplate)) return 1;
    const std::string dir = dirTemplate;
    bench::writeTripYear(dir, count);
    const auto size = std::filesystem::file_size(dir + "/trips.csv");
    const auto historySize = std::filesystem::file_size(dir + "/history.csv");

    std::vector<Run> cat, log, csv;
    runProcess({"cat", dir + "/trips.csv"});  // in the page cache for every run alike
    for (int r = 0; r < runs; ++r) {
        cat.push_back(runProcess({"cat", dir + "/trips.csv"}));
        log.push_back(runProcess({pxm, "-d", dir, "--mileage-log=1"}));
        csv.push_back(runProcess({pxm, "-d", dir, "--trips", "--csv"}));
    }
    if (keep) std::printf("data directory kept: %s\n", dir.c_str());
    else std::filesystem::remove_all(dir);

    std::printf("%d trips of five vehicles: trips.csv %.1f MB, history.csv %.1f MB; %d runs, %s\n\n", count,
                static_cast<double>(size) / (1 << 20), static_cast<double>(historySize) / (1 << 20), runs, pxm.c_str());
    std::printf("| measure (median)                 |  wall (ms) |   CPU (ms) | peak memory (kB) |\n");
    std::printf("|----------------------------------|------------|------------|------------------|\n");
    const std::pair<const char*, const std::vector<Run>*> rows[] = {
        {"pxm --mileage-log=1", &log}, {"pxm --trips --csv", &csv}, {"cat trips.csv", &cat}};
    for (const auto& [name, of] : rows)
        std::printf("| %-32s | %10.1f | %10.1f | %16.0f |\n", name, medianOf(*of, &Run::ms), medianOf(*of, &Run::cpuMs),
                    medianOf(*of, &Run::peakKb));
    std::printf("\nTargets (none is a test):\n");
    for (const auto& [name, of] : {rows[0], rows[1]}) {
        const double ms = medianOf(*of, &Run::ms);
        const double kb = medianOf(*of, &Run::peakKb);
        std::printf("- [%s] %s: %.1f ms <= 50 ms, %.0f kB <= 8192 kB\n", ms <= 50 && kb <= 8192 ? "met" : "MISSED",
                    name, ms, kb);
    }
    return 0;
}

// pxm --close-year on a history of 206 MB (a year of five vehicles' saves,
// every line chained), beside what copying and summing the same files takes:
// `cp -r`, `sha256sum` and `sync` of the data directory. Each run on a fresh
// copy (the copying not timed); wall and CPU time and peak memory, medians.
//
//     pxm_bench_close [--runs N] [--pxm PATH] [--megabytes N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"

namespace {

// What one child process cost. Wall time runs from just before the fork until the child has been
// waited for, CPU time is user plus system, and the peak is the kernel's ru_maxrss, in kilobytes
// on Linux.
struct Run {
    double ms = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

// Runs `argv` in `dir`, output to /dev/null; its times and peak memory.
Run runProcess(const std::vector<std::string>& argv, const std::string& dir) {
    // The pointers refer to the strings in `argv`, which outlive the call. The array is built
    // before the fork and ends in the null pointer execvp requires.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // The directory changes before the program is looked up, so a relative path containing a
        // slash is resolved from `dir`.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // Only standard output is discarded; the child's error messages stay visible. Exit codes
        // 126 and 127 make a failed set-up show as a failed run below.
        if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A failed run ends the benchmark, since its times would distort the medians.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pxm_bench_close: %s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    // Seconds and microseconds are both brought to milliseconds: 1 s and 250000 us give 1250 ms.
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {ms, cpu, usage.ru_maxrss};
}

// A data directory whose history holds at least `bytes` of `year`: five
// vehicles added on 1 January, then their saves by turns to the year's end.
void writeYear(const std::string& dir, int year, size_t bytes) {
    ::setenv("TZ", "UTC0", 1);
    std::tm first{};
    first.tm_year = year - 1900;
    first.tm_mday = 1;
    first.tm_hour = 8;
    const std::time_t start = ::timegm(&first);
    // Lines are about 180 bytes: the saves spread over the year, the last
    // ones on its last day.
    const size_t lines = bytes / 180;
    // From 08:00 on 1 January, 365 days less 16 hours reach the midnight that ends an ordinary
    // year. At 206 MB this makes 1144444 lines, about 27.5 seconds apart.
    const double step = (365.0 * 86400 - 3600 * 16) / static_cast<double>(lines);
    const std::time_t lastDay = start + 364 * 86400;
    std::ofstream out(dir + "/history.csv", std::ios::binary);
    std::string text = core::csvLine(core::chainedHistoryHeader());
    // chainedLine is passed the same `chain` for every row, so rows must be made in the order they
    // are written.
    std::string chain;
    core::VehicleRecord vehicles[core::kSlotCount];
    for (int slot = 1; slot <= core::kSlotCount; ++slot) {
        vehicles[slot - 1] = {"Vehicle " + std::to_string(slot), 100, 20, 300, 1000, 500, 20000, 1500};
        text += core::chainedLine(chain, core::vehicleRow(core::HistoryEvent::Added, core::slotFileName(slot),
                                                          vehicles[slot - 1], start));
    }
    size_t written = 0;
    // The size counts what is written and what is still buffered, so the loop stops at the first
    // line that reaches `bytes`.
    for (size_t i = 0; written + text.size() < bytes; ++i) {
        const int slot = static_cast<int>(i % core::kSlotCount) + 1;
        core::VehicleRecord& v = vehicles[slot - 1];
        const core::VehicleRecord before = v;
        // With five slots, an odd number, each vehicle alternates between expenses and mileage:
        // slot 1 has i = 0, then i = 5.
        const bool expenses = i % 2 == 0;
        // Either branch changes at least one total, so there is a difference for changeRow to
        // record, and its result is dereferenced below.
        if (expenses) v.fuelTotal += 45, v.maintenanceTotal += static_cast<int32_t>(i % 7), v.miscTotal += 3;
        else v.businessMiles += 12, v.personalMiles += 3, v.totalMiles += 15, v.odometer += 15;
        // 180 bytes a line is an estimate. If lines are shorter, more are needed than planned, and
        // the cap keeps their times from running into the next year.
        const auto when = std::min(lastDay, start + 60 + static_cast<std::time_t>(static_cast<double>(i) * step));
        text += core::chainedLine(chain, *core::changeRow(expenses ? core::HistoryEvent::Expenses
                                                                   : core::HistoryEvent::Mileage,
                                                          core::slotFileName(slot), before, v, when));
        // Written out in pieces of about 1 MiB, so the whole history is never held in memory.
        if (text.size() > (1 << 20)) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            written += text.size();
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The vehicle files are written last, with the totals the final history lines leave.
    for (int slot = 1; slot <= core::kSlotCount; ++slot)
        core::writeRecord(dir + "/" + core::slotFileName(slot), vehicles[slot - 1]);
}

// Gives the owner full permissions before deleting, because entries cannot be removed from a
// directory without write permission. Errors are ignored, so a path that does not exist yet, as in
// the first round, is fine.
void removeTree(const std::string& path) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

// Takes its own copy to sort and needs at least one value. For an even count it picks the upper of
// the middle two: the third of four.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    size_t megabytes = 206;
    std::string pxm = PXM_BINARY;
    // Options are read as name and value pairs; a last word without a value is ignored. At least
    // one run is kept so that the medians have a value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--pxm") == 0) pxm = argv[i + 1];
        else if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = static_cast<size_t>(std::atol(argv[i + 1]));
    }
    // The year before this one: a year that has ended.
    const std::time_t now = std::time(nullptr);
    const int year = std::localtime(&now)->tm_year + 1900 - 1;
    char dirTemplate[] = "/tmp/pxm-close-bench-XXXXXX";
    if (!::mkdtemp(dirTemplate)) return 1;
    const std::string base = dirTemplate;
    const std::string source = base + "/source";
    std::filesystem::create_directory(source);
    writeYear(source, year, megabytes * 1000 * 1000);
    const auto size = std::filesystem::file_size(source + "/history.csv");
    const std::string copy = base + "/copy", peer = base + "/peer";
    const std::string closeArg = "--close-year=" + std::to_string(year);
    // The paths are quoted but the * is not, so the shell expands it. Joined by &&, a failure in
    // any step fails the run.
    const std::string peerScript = "cp -r '" + copy + "' '" + peer + "' && sha256sum '" + peer + "'/* >/dev/null && sync";

    std::vector<double> closeMs, closeCpu, closePeak, peerMs, peerCpu;
    for (int r = 0; r < runs; ++r) {
        removeTree(copy);
        // `peer` must be gone before the script runs, or cp -r would put the copy inside it.
        removeTree(peer);
        std::filesystem::copy(source, copy);
        ::sync();  // each timing starts with nothing of the copy left to write
        const Run closed = runProcess({pxm, closeArg}, copy);
        closeMs.push_back(closed.ms), closeCpu.push_back(closed.cpuMs);
        closePeak.push_back(static_cast<double>(closed.peakKb));
        // Closing the year worked on this copy, so the peer gets a fresh one and handles the same
        // files.
        removeTree(copy);
        std::filesystem::copy(source, copy);
        ::sync();
        // Runs in `base`. The CPU time includes the commands the shell started and waited for; the
        // peak is not kept, hence the blank cell in the table.
        const Run copied = runProcess({"sh", "-c", peerScript}, base);
        peerMs.push_back(copied.ms), peerCpu.push_back(copied.cpuMs);
    }
    removeTree(base);

    std::printf("history of %.1f MB (%d), %d runs, %s\n\n", static_cast<double>(size) / 1e6, year, runs, pxm.c_str());
    std::printf("| measure (median)                         |  wall (ms) |   CPU (ms) | peak (kB) |\n");
    std::printf("|------------------------------------------|------------|------------|-----------|\n");
    std::printf("| pxm --close-year                         | %10.1f | %10.1f | %9.0f |\n", median(closeMs),
                median(closeCpu), median(closePeak));
    std::printf("| cp -r, sha256sum, sync of the same files | %10.1f | %10.1f |           |\n", median(peerMs),
                median(peerCpu));
    std::printf("\nTargets (none is a test):\n");
    // A missed target is only printed; the exit status stays 0.
    std::printf("- [%s] peak memory %.0f kB <= 16384 kB\n", median(closePeak) <= 16384 ? "met" : "MISSED",
                median(closePeak));
    // The limit moves with the machine: if the peer takes 500 ms, closing may take 750 ms.
    std::printf("- [%s] wall time %.1f ms <= 1.5 x %.1f ms = %.1f ms\n",
                median(closeMs) <= 1.5 * median(peerMs) ? "met" : "MISSED", median(closeMs), median(peerMs),
                1.5 * median(peerMs));
    return 0;
}

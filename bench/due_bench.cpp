// pxm --due on five vehicles with 50 reminders each and a ten years'
// history (22,000 chained lines, 2017 to the pinned day 2026-12-31): the
// wall and CPU time of the whole process, beside pxm --version (the cost
// of starting at all); and, inside this process, the list with the history
// read from its end (the last 90 days) and, for comparison, the same
// history read whole as a naive projection would. Then the program's
// start in a pseudo-terminal to its main menu, with those reminders (the
// line below the menu says what is due) and without reminders.csv.
//
//     pxm_bench_due [--runs N] [--pxm PATH]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/reminders/dates.h"
#include "core/reminders/due_list.h"
#include "core/reminders/reminders_file.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "pty_session.h"

namespace {

constexpr int kLines = 22000;
constexpr std::time_t kStart = 1483272000;  // 2017-01-01 12:00 UTC
constexpr std::time_t kEnd = 1798718400;    // 2026-12-31 12:00 UTC
constexpr core::CalendarDate kToday{2026, 12, 31};

struct Run {
    double ms = 0;
    double cpuMs = 0;
};

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double processCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs `argv` with PXM_TODAY pinned, its output to /dev/null.
Run runProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char today[] = "PXM_TODAY=2026-12-31";
    char* environment[] = {today, nullptr};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execve(args[0], args.data(), environment);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pxm_bench_due: %s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return {since(start), cpu};
}

template <typename Work>
Run inProcess(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    work();
    return {since(start), processCpuMs() - cpuStart};
}

// The data directory: the history, the vehicles as it leaves them, and 50
// reminders per vehicle by date, by reading and by both, some due.
std::string makeDataDir() {
    char name[] = "/tmp/pxm-bench-due-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    const std::string dir = name;
    ::setenv("TZ", "UTC0", 1);
    core::VehicleRecord vehicles[5];
    std::string text = core::csvLine(core::chainedHistoryHeader());
    std::string chain;
    for (int slot = 1; slot <= 5; ++slot) {
        vehicles[slot - 1] = {"Vehicle " + std::to_string(slot), 100, 20, 300, 1000, 500, 20000, 1500};
        text += core::chainedLine(chain, core::vehicleRow(core::HistoryEvent::Added, core::slotFileName(slot),
                                                          vehicles[slot - 1], kStart));
    }
    for (int i = 5; i < kLines; ++i) {
        const int slot = i % 5 + 1;
        core::VehicleRecord& v = vehicles[slot - 1];
        const core::VehicleRecord before = v;
        const bool expenses = i % 2 == 0;
        if (expenses) v.fuelTotal += 45;
        else v.businessMiles += 120, v.personalMiles += 30, v.totalMiles += 150, v.odometer += 150;
        const std::time_t when = kStart + static_cast<std::time_t>((kEnd - kStart) * (i / double(kLines)));
        text += core::chainedLine(chain, *core::changeRow(expenses ? core::HistoryEvent::Expenses
                                                                   : core::HistoryEvent::Mileage,
                                                          core::slotFileName(slot), before, v, when));
    }
    std::ofstream(dir + "/history.csv", std::ios::binary) << text;
    std::vector<core::Reminder> reminders;
    for (int slot = 1; slot <= 5; ++slot) {
        core::writeRecord(dir + "/" + core::slotFileName(slot), vehicles[slot - 1]);
        for (int k = 0; k < 50; ++k) {
            core::Reminder r;
            r.number = static_cast<int32_t>(reminders.size() + 1);
            r.slot = slot;
            r.title = "Reminder " + std::to_string(k);
            if (k % 3 != 1) r.dueDate = core::addDays(kToday, k * 9 - 60), r.everyMonths = 1 + k % 12;
            if (k % 3 != 0) r.dueOdometer = vehicles[slot - 1].odometer + k * 40 - 400, r.everyMiles = 5000;
            reminders.push_back(r);
        }
    }
    core::writeReminders(dir + "/reminders.csv", reminders);
    return dir;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msOf(bench::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct MenuStart {
    double splashMs = 0;  // exec to the last byte of the splash screen
    double menuMs = 0;    // the key that leaves the splash to the last byte of the main menu
};

// The program started in `dir` in an 80 x 25 pty with the day pinned: to
// its splash screen, then a key to its main menu (`ready` on it), each
// until the output has been quiet for 100 ms; then Exit.
MenuStart startToMenu(const std::string& pxm, const std::string& dir, const std::string& ready) {
    using namespace std::chrono_literals;
    bench::PtySession s({.argv = {pxm},
                         .dir = dir,
                         .env = {"TERM=xterm-256color", "LANG=C.UTF-8", "TZ=UTC0", "PXM_TODAY=2026-12-31",
                                 "HOME=" + dir}});
    MenuStart m;
    s.waitFor(" Press Any Key");
    m.splashMs = msOf(s.settle(100ms).last - s.execTime());
    const auto sent = bench::Clock::now();
    s.send("a");
    s.waitFor(ready);
    m.menuMs = msOf(s.settle(100ms).last - sent);
    s.send("\x1b" "e");
    s.waitExit();
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 21;
    std::string pxm = PXM_BINARY;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--pxm") == 0) pxm = argv[i + 1];
    }
    const std::string dir = makeDataDir();
    std::vector<double> dueWall, dueCpu, versionWall, listWall, wholeWall;
    std::size_t due = 0;
    runProcess({pxm, "-d", dir, "--due"});  // the files in the page cache for every run alike
    for (int r = 0; r < runs; ++r) {
        const Run d = runProcess({pxm, "-d", dir, "--due"});
        dueWall.push_back(d.ms), dueCpu.push_back(d.cpuMs);
        versionWall.push_back(runProcess({pxm, "--version"}).ms);
        listWall.push_back(inProcess([&] {
            const std::vector<core::DueEntry> entries = core::dueEntries(dir, kToday);
            due = static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), core::callsForAttention));
        }).ms);
        wholeWall.push_back(inProcess([&] {
            std::size_t rows = 0;
            core::OpenHistory(dir + "/history.csv").forEachRow([&](const core::CsvRecord&) { ++rows; });
            if (rows == 0) std::abort();
        }).ms);
    }
    // The start to the main menu, in turns with the reminders and without them.
    const std::string reminders = dir + "/reminders.csv", aside = dir + "/reminders.aside";
    const std::string notice = std::to_string(due) + " reminders due or soon:";
    std::vector<double> withSplash, withMenu, withoutSplash, withoutMenu;
    for (int r = -1; r < runs; ++r) {  // the first of each only warms the caches
        const MenuStart with = startToMenu(pxm, dir, notice);
        std::filesystem::rename(reminders, aside);
        const MenuStart without = startToMenu(pxm, dir, ">>> Main Menu <<<");
        std::filesystem::rename(aside, reminders);
        if (r < 0) continue;
        withSplash.push_back(with.splashMs), withMenu.push_back(with.menuMs);
        withoutSplash.push_back(without.splashMs), withoutMenu.push_back(without.menuMs);
    }
    const auto bytes = std::filesystem::file_size(dir + "/history.csv");
    std::filesystem::remove_all(dir);
    std::printf("5 vehicles, 250 reminders (%zu due or soon), history of %d lines, %.1f MB; %d runs, %s\n\n", due,
                kLines, static_cast<double>(bytes) / 1e6, runs, pxm.c_str());
    std::printf("| measure (median)                                  |  wall (ms) |\n");
    std::printf("|---------------------------------------------------|------------|\n");
    std::printf("| pxm --due, whole process                          | %10.2f |\n", median(dueWall));
    std::printf("| pxm --due, CPU of the process                     | %10.2f |\n", median(dueCpu));
    std::printf("| pxm --version, whole process                      | %10.2f |\n", median(versionWall));
    std::printf("| the due list in process (history from its end)    | %10.2f |\n", median(listWall));
    std::printf("| the history read whole, for comparison            | %10.2f |\n", median(wholeWall));
    std::printf("\n| start in a pty (median)                 | with reminders | without | more (ms) |\n");
    std::printf("|-----------------------------------------|----------------|---------|-----------|\n");
    const double splashMore = median(withSplash) - median(withoutSplash);
    const double menuMore = median(withMenu) - median(withoutMenu);
    std::printf("| exec to the splash screen (ms)          | %14.2f | %7.2f | %9.2f |\n", median(withSplash),
                median(withoutSplash), splashMore);
    std::printf("| key to the main menu (ms)               | %14.2f | %7.2f | %9.2f |\n", median(withMenu),
                median(withoutMenu), menuMore);
    std::printf("\nTargets (not tests):\n- [%s] pxm --due %.2f ms <= 10 ms\n", median(dueWall) <= 10 ? "met" : "MISSED",
                median(dueWall));
    std::printf("- [%s] start-up to the main menu with reminders due %.2f ms more than without <= 1 ms\n",
                splashMore + menuMore <= 1 ? "met" : "MISSED", splashMore + menuMore);
    return 0;
}

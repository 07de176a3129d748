// Whole-process benchmark of pxm in an 80 x 25 pseudo-terminal, beside
// `dialog --inputbox` and `whiptail --inputbox` driven with the same keys,
// and beside the floor program (pxm_floor, built next to this bench), which
// writes pxm's own first screen and key answers and does nothing else.
//
//     pxm_pty_bench [--runs N] [--pxm PATH] [--pairs N] [--viewer-only | --paste-only | --keys-only |
//                   --trips-only]
//                   [--callgrind-keys N] [--callgrind-only]
//
// Prints a table of medians over the runs and how pxm stands against its
// targets. The numbers are reported, never judged by the exit status.
// --callgrind-keys N also sets the runs of N and 2N keys under strace that
// count system calls per key; --callgrind-only runs those counts alone.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pty_scenarios.h"
#include "pty_session.h"
#include "trip_year.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

// This text is the manual's label, part of its sample keys and the mark by which the search is run
// and its rows printed, so those places must share it.
constexpr const char* kHugeManual = "100 MB";
// The word the search looks for, on the last line of the 100 MB manual alone.
constexpr const char* kLastWord = "zanzibar";
// Program name, column heading and key suffix in one. runKeys and countPerKey know by it which
// program needs files to answer from, and print leaves it out of the best peer.
constexpr const char* kFloor = "floor";
// 314,572,800, which still fits the int the product is worked out in.
constexpr size_t kLongLineBytes = 300 * 1024 * 1024;
constexpr size_t kPasteBytes = 1024 * 1024;

// The settings of one invocation. Nothing stops two of the "only" flags being given together:
// runOnce then looks at the pastes first, the keys next, the trips after them, and at the viewer
// last.
struct Options {
    int runs = 5;
    // A pair is a digit and its Backspace, so 2000 pairs are 4000 keys.
    int pairs = 2000;
    int pageDowns = 200;
    int idleSeconds = 5;
    bool viewerOnly = false;  // only the manual viewer's runs
    bool pasteOnly = false;   // only the pastes
    bool keysOnly = false;    // only each program's start-up and typed keys
    bool tripsOnly = false;   // only the Trips window's runs
    int pasteTimeoutSeconds = 120;
    int callgrindKeys = 200;  // N of the instruction and system call counts' runs of N and 2N keys; 0: none
    bool callgrindOnly = false;
    std::string pxm;
};

// The label, size and kind are set in main's list, and the text is generated once and used again
// in each run. `bytes` stays the size asked for, from which print works out the memory limit.
struct Manual {
    const char* label;
    size_t bytes;
    bool bareCrs = false;
    std::string text;
    size_t lines = 0;
};

// Per-run values of one measurement, keyed "metric/program".
using Samples = std::map<std::string, std::vector<double>>;

// Two files are asked for, so a directory that merely has an app/main.cpp is not taken for the
// root. The error_code forms make an unreadable directory count as a no instead of throwing.
bool isRepoRoot(const fs::path& dir) {
    std::error_code ec;
    return fs::exists(dir / "app" / "main.cpp", ec) && fs::exists(dir / "bench" / "CMakeLists.txt", ec);
}

// The parent of "/" is "/" itself, so the walk needs its own stop there; a relative path ends by
// becoming empty instead.
std::optional<fs::path> repoRootAbove(fs::path dir) {
    for (; !dir.empty(); dir = dir.parent_path()) {
        if (isRepoRoot(dir)) return dir;
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

// The pxm of this bench's own build tree, else build/pxm of the repository
// found above this binary or above the working directory.
std::string defaultPxm() {
    // A bench at build/bench/pxm_pty_bench looks for build/pxm, two levels up. The paths made from
    // a repository root are returned without a look at whether they exist; parse checks the one it
    // ends up with.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path sibling = self.parent_path().parent_path() / "pxm";
        if (fs::exists(sibling, ec)) return sibling.string();
        if (auto root = repoRootAbove(self.parent_path())) return (*root / "build" / "pxm").string();
    }
    if (auto root = repoRootAbove(fs::current_path(ec))) return (*root / "build" / "pxm").string();
    return "build/pxm";
}

// pxm_floor beside this bench's own executable.
std::optional<std::string> floorProgram() {
    // The floor is optional: with no executable file of that name the caller gets nothing and goes
    // on without it.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const fs::path floor = self.parent_path() / "pxm_floor";
    if (access(floor.c_str(), X_OK) != 0) return std::nullopt;
    return floor.string();
}

std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // With PATH unset the two usual directories are searched.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The bound includes the size itself so that an empty last entry is seen too. For "a:b" the
    // starts are 0 and 2, then 4 ends the loop. An empty entry leaves the bare name, which means
    // the working directory, as in a shell.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// Exit status 2 marks a wrong command line, apart from the 1 of a measurement that failed.
[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: pxm_pty_bench [--runs N] [--pxm PATH] [--pairs N] [--viewer-only | --paste-only |\n"
                         "                     --keys-only | --trips-only]\n"
                         "                     [--paste-timeout SECONDS] [--callgrind-keys N] [--callgrind-only]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves `i` on to the value, so the loop does not read it as the next option. An option at
        // the very end has no value and leads to usage().
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        // atoi gives 0 for a word, which a minimum of 1 refuses. The minimum is 0 for
        // --callgrind-keys alone, where 0 turns the counts off.
        auto count = [&](int min) {
            int n = std::atoi(value().c_str());
            if (n < min) usage();
            return n;
        };
        if (arg == "--runs") o.runs = count(1);
        else if (arg == "--pxm") o.pxm = value();
        else if (arg == "--pairs") o.pairs = count(1);
        else if (arg == "--viewer-only") o.viewerOnly = true;
        else if (arg == "--paste-only") o.pasteOnly = true;
        else if (arg == "--keys-only") o.keysOnly = true;
        else if (arg == "--trips-only") o.tripsOnly = true;
        else if (arg == "--paste-timeout") o.pasteTimeoutSeconds = count(1);
        else if (arg == "--callgrind-keys") o.callgrindKeys = count(0);
        else if (arg == "--callgrind-only") o.callgrindOnly = true;
        else usage();
    }
    if (o.pxm.empty()) o.pxm = defaultPxm();
    // Made absolute, so the path still leads to the program from another working directory.
    o.pxm = fs::absolute(o.pxm).string();
    if (access(o.pxm.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "pxm_pty_bench: no program at %s (build it, or give --pxm PATH)\n", o.pxm.c_str());
        std::exit(2);
    }
    return o;
}

// Goes to stderr, so that stdout holds only the report and can be sent to a file.
void progress(const std::string& what) {
    std::fprintf(stderr, "  %s\n", what.c_str());
    std::fflush(stderr);
}

// Adds one value of this run to each list. The names before the slash are those print asks for;
// one that differs would not fail but show as a dash.
void collectEntry(Samples& s, const std::string& who, const EntryStats& e) {
    s["startup/" + who].push_back(e.startupMs);
    s["startupBytes/" + who].push_back(e.startupBytes);
    s["bytesKey/" + who].push_back(e.bytesPerKey);
    s["digit/" + who].push_back(e.digitBytes);
    s["backspace/" + who].push_back(e.backspaceBytes);
    s["cpuKey/" + who].push_back(e.cpuPerKeyUs);
    s["userKey/" + who].push_back(e.userPerKeyUs);
    s["systemKey/" + who].push_back(e.systemPerKeyUs);
    s["latency/" + who].push_back(e.latencyUs);
    s["peakEntry/" + who].push_back(e.peakKb);
}

void runPastes(const Options& o, Samples& s) {
    // The names are the key suffixes, and print goes through the same two for its targets.
    for (auto [box, name] : {std::pair{PasteBox::Fuel, "fuel"}, std::pair{PasteBox::Name, "name"}}) {
        progress(std::string("pxm: 1 MiB pasted into the ") + name + " box");
        const PasteStats p = measurePaste(o.pxm, box, kPasteBytes, std::chrono::seconds(o.pasteTimeoutSeconds));
        // A negative time is stored like any other: print takes it to mean that the paste was not
        // done within the time limit.
        s[std::string("paste/") + name].push_back(p.ms);
        s[std::string("pasteCpu/") + name].push_back(p.cpuMs);
    }
}

// Each program's start-up and typed keys; the floor answers with pxm's bytes of this run.
void runKeys(const Options& o, const std::vector<EntryProgram>& programs, Samples& s, bool& sharedRuntime) {
    // What pxm showed and answered in this run. It is still empty until pxm has been measured, so
    // pxm must stand before the floor in `programs`.
    EntryStats mine;
    // A copy, because the floor's files are filled in anew for each run while the list stays as it
    // was.
    for (EntryProgram p : programs) {
        progress(p.name + ": start-up and " + std::to_string(o.pairs) + " digit + Backspace pairs");
        if (p.name == kFloor) p.files = {{"screen", mine.firstScreen}, {"erase", mine.eraseAnswer}};
        EntryStats stats = measureEntryBox(p, o.pairs);
        collectEntry(s, p.name, stats);
        if (p.isPxm) {
            // Once a run has seen the shared runtime, the answer stays yes for the report.
            sharedRuntime = sharedRuntime || stats.sharedCxxRuntime;
            // Moved only now that collectEntry has taken its figures from it.
            mine = std::move(stats);
        }
    }
}

// The data files of a busy year's trip log: 10,000 trips of five vehicles.
using Files = std::vector<std::pair<std::string, std::string>>;
constexpr int kYearTrips = 10000;

// The log is written to a directory, read back into memory and the directory removed, so each run
// can be given the same files without making them again. A failure throws, and main ends the
// bench.
Files tripYear() {
    char pattern[] = "/tmp/pxm-pty-trips-XXXXXX";
    if (!mkdtemp(pattern)) throw SessionError("cannot make a temporary directory");
    writeTripYear(pattern, kYearTrips);
    Files files;
    for (const auto& entry : fs::directory_iterator(pattern)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    fs::remove_all(pattern);
    return files;
}

// The Trips window on the year's log and on none, the key's bytes beside the fuel box's.
void runTrips(const Options& o, const Files& year, Samples& s) {
    progress("pxm: the Trips window on " + std::to_string(kYearTrips) + " trips, " + std::to_string(o.pairs) +
             " digit + Backspace pairs in its boxes and in the fuel box");
    // The fuel box is measured by the same call as the Trips boxes, so the bytes compared in the
    // targets come from like conditions.
    const TripsFormStats busy = measureTripsForm(o.pxm, year, o.pairs);
    s["tripsOpen/year"].push_back(busy.openMs);
    s["tripsOpenBytes/year"].push_back(busy.openBytes);
    s["tripsEndBytes/pxm"].push_back(busy.endBytesPerKey);
    s["tripsFirstKey/year"].push_back(busy.firstDestinationKeyMs);
    s["tripsPeak/year"].push_back(busy.peakKb);
    s["tripsDestinationBytes/pxm"].push_back(busy.destinationBytesPerKey);
    s["tripsFuelBytes/pxm"].push_back(busy.fuelBytesPerKey);
    progress("pxm: the Trips window without trips");
    const Files none = {{"VEH.001", "\"Vehicle 1\",100,20,300,1000,500,20000,1500\r\n"}};
    // Ten pairs are enough here, since only the opening figures of this result are kept.
    const TripsFormStats empty = measureTripsForm(o.pxm, none, 10);
    s["tripsOpen/none"].push_back(empty.openMs);
    s["tripsOpenBytes/none"].push_back(empty.openBytes);
}

// One round of what the options ask for. Each call adds one value to its lists, and the report
// later takes the median over the rounds.
void runOnce(const Options& o, const std::vector<EntryProgram>& programs, const std::vector<Manual>& manuals,
             const Files& year, Samples& s, bool& sharedRuntime) {
    if (o.pasteOnly) return runPastes(o, s);
    if (o.keysOnly) return runKeys(o, programs, s, sharedRuntime);
    if (o.tripsOnly) return runTrips(o, year, s);
    progress("pxm: viewer on a manual of one 300 MB line");
    const LongLineStats line = measureLongLine(o.pxm, kLongLineBytes);
    s["longEnd/pxm"].push_back(line.endMs);
    s["longKey/pxm"].push_back(line.keyMs);
    s["longSlowest/pxm"].push_back(line.slowestKeyMs);
    for (const auto& m : manuals) {
        progress(std::string("pxm: viewer on ") + m.label);
        // A page of bare CRs looks like the next one: PgDn shows no change to time.
        ViewerStats v = measureViewer(o.pxm, m.text, m.lines, m.bareCrs ? 0 : o.pageDowns);
        s[std::string("open/") + m.label].push_back(v.openMs);
        // With no PgDn sent there is nothing to store, and a missing key prints as a dash where a
        // stored 0 would look like a measured time.
        if (!m.bareCrs) {
            s[std::string("pgdn/") + m.label].push_back(v.pageDownUs);
            s[std::string("pgdnCpu/") + m.label].push_back(v.pageDownCpuUs);
            s[std::string("pgdnBytes/") + m.label].push_back(v.pageDownBytes);
        }
        s[std::string("ctrlEnd/") + m.label].push_back(v.ctrlEndMs);
        s[std::string("viewerPeak/") + m.label].push_back(v.peakKb);
        s[std::string("reopen/") + m.label].push_back(v.reopenMs);
        s[std::string("reopenPeak/") + m.label].push_back(v.reopenPeakKb);
        // The std::string makes this a comparison of the text; two char pointers would be compared
        // by address.
        if (m.label != std::string(kHugeManual)) continue;
        progress(std::string("pxm: search in the ") + m.label + " manual");
        // The last line is added to a copy, so the manual itself never holds the word and the
        // viewer is timed on the same text in the next round.
        const SearchStats found = measureSearch(o.pxm, m.text + "the end: " + kLastWord + "\r\n", kLastWord);
        s["search/pxm"].push_back(found.answerMs);
        s["searchPeak/pxm"].push_back(found.peakKb);
        // Kept as 1 or 0, so that print can ask for a 1 in every run.
        s["searchKeys/pxm"].push_back(found.keysTaken ? 1 : 0);
    }
    // The viewer's runs end here; the rest belongs to a full round.
    if (o.viewerOnly) return;
    runPastes(o, s);
    runKeys(o, programs, s, sharedRuntime);
    progress("pxm: journey");
    JourneyStats j = measureJourney(o.pxm);
    s["journeyCpu/pxm"].push_back(j.cpuMs);
    s["journeyBytes/pxm"].push_back(j.bytes);
    s["journeyPeak/pxm"].push_back(j.peakKb);
    progress("pxm: idle at the main menu for " + std::to_string(o.idleSeconds) + " s");
    IdleStats idle = measureIdle(o.pxm, o.idleSeconds);
    s["idleCpu/pxm"].push_back(idle.cpuUs);
    s["idleBytes/pxm"].push_back(idle.bytes);
    runTrips(o, year, s);
}

// Callgrind's and strace's counts do not vary from run to run: one count
// per program.
void countPerKey(const Options& o, const std::vector<EntryProgram>& programs, Samples& s) {
    if (o.callgrindKeys == 0) return;
    // Each tool is looked for by itself: when one is not installed, the other's counts are still
    // made.
    const std::optional<std::string> valgrind = onPath("valgrind");
    const std::optional<std::string> strace = onPath("strace");
    if (!valgrind) std::fprintf(stderr, "pxm_pty_bench: valgrind is not installed; no instruction counts\n");
    if (!strace) std::fprintf(stderr, "pxm_pty_bench: strace is not installed; no system call counts\n");
    // Two lengths let the start-up cost drop out. If starting took 1,000,000 instructions and a
    // key 5,000, runs of 200 and 400 keys would take 2,000,000 and 3,000,000, and the difference
    // over 200 keys is 5,000 again.
    const std::string keys = std::to_string(o.callgrindKeys) + " and " + std::to_string(2 * o.callgrindKeys) + " keys";
    for (EntryProgram p : programs) {
        // The floor's answers do not depend on what it shows first.
        if (p.name == kFloor) p.files = {{"screen", " Press Any Key"}, {"erase", "\b \b"}};
        if (valgrind) {
            progress(p.name + ": instructions per key under callgrind, " + keys);
            const double perKey = instructionsPerKey(*valgrind, p, o.callgrindKeys);
            // A negative result means no count. It is left out, so has() answers no and
            // printCountTargets skips the line instead of judging a false number.
            if (perKey >= 0) s["instructions/" + p.name].push_back(perKey);
        }
        if (strace) {
            progress(p.name + ": system calls per key under strace, " + keys);
            const double perKey = syscallsPerKey(*strace, p, o.callgrindKeys);
            if (perKey >= 0) s["syscalls/" + p.name].push_back(perKey);
        }
    }
}

// Turns the samples into table rows and target lines. The peers' order fixes the columns: first
// pxm, then a value for each peer, then pxm's ratio to each of them, so every row must fill 1 + 2
// x peers cells.
class Report {
public:
    Report(const Samples& s, std::vector<std::string> peers) : s_(s), peers_(std::move(peers)) {}

    // -1 stands for no samples and is printed as a dash; 0 is a real measurement.
    double get(const std::string& key) const {
        auto it = s_.find(key);
        return it == s_.end() ? -1 : median(it->second);
    }
    // Tells a list that was never filled from one whose median is negative, which get() alone
    // cannot do.
    bool has(const std::string& key) const { return s_.count(key) != 0; }

    void header() const {
        std::printf("| %-34s | %10s", "measure (median)", "pxm");
        for (const auto& p : peers_) std::printf(" | %10s", p.c_str());
        for (const auto& p : peers_) std::printf(" | %12s", ("pxm/" + p).c_str());
        // The dashes also cover the space on either side of a cell: 34 + 2, 10 + 2, and 14 for the
        // ratio columns of 12.
        std::printf(" |\n|%s|%s|", std::string(36, '-').c_str(), std::string(12, '-').c_str());
        for (size_t i = 0; i < peers_.size(); ++i) std::printf("%s|", std::string(12, '-').c_str());
        for (size_t i = 0; i < peers_.size(); ++i) std::printf("%s|", std::string(14, '-').c_str());
        std::printf("\n");
    }

    // A row compared with the peers.
    void compared(const char* label, const std::string& metric, const char* format) const {
        const double mine = get(metric + "/pxm");
        std::printf("| %-34s | %10s", label, number(mine, format).c_str());
        for (const auto& p : peers_) std::printf(" | %10s", number(get(metric + "/" + p), format).c_str());
        for (const auto& p : peers_) {
            const double theirs = get(metric + "/" + p);
            // A peer without a value, or with 0, gives a dash and no division. When pxm itself has
            // no value the quotient is negative, and number() makes a dash of that as well.
            std::printf(" | %12s", theirs > 0 ? number(mine / theirs, "%.2f").c_str() : "-");
        }
        std::printf(" |\n");
    }

    // A row of pxm alone.
    void alone(const char* label, const std::string& key, const char* format) const {
        std::printf("| %-34s | %10s", label, number(get(key), format).c_str());
        // Keeps the columns in line: with three peers there are six blank cells, the first three
        // 10 wide and the last three 12.
        for (size_t i = 0; i < 2 * peers_.size(); ++i) std::printf(" | %*s", i < peers_.size() ? 10 : 12, "");
        std::printf(" |\n");
    }

    // Only prints. A missed target changes neither the exit status nor the lines after it.
    void target(bool met, const std::string& text) const {
        std::printf("- [%s] %s\n", met ? "met" : "MISSED", text.c_str());
    }

private:
    // `format` must take exactly one double, as the value is handed to snprintf as such.
    static std::string number(double v, const char* format) {
        if (v < 0) return "-";
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, v);
        return buffer;
    }

    // A reference and not a copy, so the samples must outlive the report.
    const Samples& s_;
    std::vector<std::string> peers_;
};

void printTripsRows(const Report& r) {
    r.alone("Trips: open, 10,000 trips (ms)", "tripsOpen/year", "%.1f");
    r.alone("Trips: open bytes, 10,000 trips", "tripsOpenBytes/year", "%.0f");
    r.alone("Trips: open, no trips (ms)", "tripsOpen/none", "%.1f");
    r.alone("Trips: first key in to box (ms)", "tripsFirstKey/year", "%.1f");
    r.alone("Trips: peak memory, 10,000 (kB)", "tripsPeak/year", "%.0f");
    r.alone("Trips: bytes per key, end box", "tripsEndBytes/pxm", "%.2f");
    r.alone("Trips: bytes per key, to box", "tripsDestinationBytes/pxm", "%.2f");
    r.alone("Expenses: bytes per key, fuel box", "tripsFuelBytes/pxm", "%.2f");
}

void printTripsTargets(const Report& r) {
    char line[256];
    std::snprintf(line, sizeof line, "the Trips window open on %d trips in %.1f ms <= 20 ms", kYearTrips,
                  r.get("tripsOpen/year"));
    r.target(r.get("tripsOpen/year") <= 20, line);
    // Both boxes are held to the same measure, the fuel box of the Expenses form; equal counts as
    // met.
    for (const auto& [box, key] : {std::pair{"end odometer", "tripsEndBytes/pxm"},
                                   std::pair{"destination", "tripsDestinationBytes/pxm"}}) {
        std::snprintf(line, sizeof line, "bytes per key in the Trips window's %s box %.2f <= the fuel box's %.2f", box,
                      r.get(key), r.get("tripsFuelBytes/pxm"));
        r.target(r.get(key) <= r.get("tripsFuelBytes/pxm"), line);
    }
}

// The instruction and system call counts against whiptail's and the floor's.
void printCountTargets(const Report& r) {
    char line[256];
    // Both sides must have been counted. Otherwise a missing tool or peer would put -1 into the
    // comparison and could print a target as met.
    if (r.has("instructions/pxm") && r.has("instructions/whiptail")) {
        std::snprintf(line, sizeof line, "user instructions per key %.0f < whiptail's %.0f (callgrind)",
                      r.get("instructions/pxm"), r.get("instructions/whiptail"));
        r.target(r.get("instructions/pxm") < r.get("instructions/whiptail"), line);
    }
    if (r.has("syscalls/pxm") && r.has("syscalls/" + std::string(kFloor))) {
        std::snprintf(line, sizeof line, "system calls per key %.1f <= the floor's %.1f (strace)",
                      r.get("syscalls/pxm"), r.get("syscalls/" + std::string(kFloor)));
        r.target(r.get("syscalls/pxm") <= r.get("syscalls/" + std::string(kFloor)), line);
    }
}

void print(const Options& o, const Samples& samples, const std::vector<std::string>& peers,
           const std::vector<Manual>& manuals, bool sharedRuntime) {
    Report r(samples, peers);
    // These two short reports return early, because nothing else was measured under their options
    // and the full table would be rows of dashes.
    if (o.callgrindOnly) {
        std::printf("\npxm_pty_bench: %s, runs of %d and %d keys under callgrind and strace, the difference per key; "
                    "80 x 25, TERM=xterm-256color\n\n", o.pxm.c_str(), o.callgrindKeys, 2 * o.callgrindKeys);
        r.header();
        r.compared("system calls per key", "syscalls", "%.1f");
        r.compared("user instructions per key", "instructions", "%.0f");
        std::printf("\nTargets:\n");
        printCountTargets(r);
        return;
    }
    if (o.tripsOnly) {
        std::printf("\npxm_pty_bench: %s, %d run(s), %d digit + Backspace pairs a box; 80 x 25, TERM=xterm-256color\n\n",
                    o.pxm.c_str(), o.runs, o.pairs);
        r.header();
        printTripsRows(r);
        std::printf("\nTargets:\n");
        printTripsTargets(r);
        return;
    }
    std::printf("\npxm_pty_bench: %s, %d run(s), %d digit + Backspace pairs, %d PgDn per manual; 80 x 25, "
                "TERM=xterm-256color; pxm has the C++ runtime %s\n\n",
                o.pxm.c_str(), o.runs, o.pairs, o.pageDowns, sharedRuntime ? "as shared libraries" : "linked in");
    r.header();
    r.compared("start-up to first screen (ms)", "startup", "%.1f");
    r.compared("start-up bytes", "startupBytes", "%.0f");
    r.compared("bytes per key", "bytesKey", "%.1f");
    r.compared("bytes per digit", "digit", "%.0f");
    r.compared("bytes per Backspace", "backspace", "%.0f");
    r.compared("CPU per key (us)", "cpuKey", "%.1f");
    r.compared("system calls per key", "syscalls", "%.1f");
    r.compared("user instructions per key", "instructions", "%.0f");
    r.compared("user CPU per key (us)", "userKey", "%.1f");
    r.compared("system CPU per key (us)", "systemKey", "%.1f");
    r.compared("key latency (us)", "latency", "%.0f");
    r.compared("peak memory at entry box (kB)", "peakEntry", "%.0f");
    r.alone("journey CPU (ms)", "journeyCpu/pxm", "%.1f");
    r.alone("journey bytes", "journeyBytes/pxm", "%.0f");
    r.alone("journey peak memory (kB)", "journeyPeak/pxm", "%.0f");
    // The rows follow main's list, and each label must be the one runOnce stored its samples
    // under.
    for (const auto& m : manuals) {
        const std::string l = m.label;
        r.alone(("viewer " + l + ": open (ms)").c_str(), "open/" + l, "%.1f");
        r.alone(("viewer " + l + ": PgDn (us)").c_str(), "pgdn/" + l, "%.0f");
        r.alone(("viewer " + l + ": PgDn CPU (us)").c_str(), "pgdnCpu/" + l, "%.0f");
        r.alone(("viewer " + l + ": PgDn bytes").c_str(), "pgdnBytes/" + l, "%.0f");
        r.alone(("viewer " + l + ": Ctrl+End (ms)").c_str(), "ctrlEnd/" + l, "%.1f");
        r.alone(("viewer " + l + ": peak memory (kB)").c_str(), "viewerPeak/" + l, "%.0f");
        r.alone(("viewer " + l + ": reopen (ms)").c_str(), "reopen/" + l, "%.1f");
        r.alone(("viewer " + l + ": reopen peak (kB)").c_str(), "reopenPeak/" + l, "%.0f");
        if (l != kHugeManual) continue;
        r.alone(("viewer " + l + ": search last (ms)").c_str(), "search/pxm", "%.1f");
        r.alone(("viewer " + l + ": search peak (kB)").c_str(), "searchPeak/pxm", "%.0f");
    }
    r.alone("viewer 300 MB line: End (ms)", "longEnd/pxm", "%.1f");
    r.alone("viewer 300 MB line: key (ms)", "longKey/pxm", "%.2f");
    r.alone("viewer 300 MB line: slowest (ms)", "longSlowest/pxm", "%.2f");
    r.alone("paste 1 MiB, fuel box (ms)", "paste/fuel", "%.0f");
    r.alone("paste 1 MiB, fuel box: CPU (ms)", "pasteCpu/fuel", "%.0f");
    r.alone("paste 1 MiB, name box (ms)", "paste/name", "%.0f");
    r.alone("paste 1 MiB, name box: CPU (ms)", "pasteCpu/name", "%.0f");
    r.alone(("idle CPU over " + std::to_string(o.idleSeconds) + " s (us)").c_str(), "idleCpu/pxm", "%.0f");
    r.alone(("idle bytes over " + std::to_string(o.idleSeconds) + " s").c_str(), "idleBytes/pxm", "%.0f");
    printTripsRows(r);

    std::printf("\nTargets:\n");
    char line[256];
    for (const char* box : {"fuel", "name"}) {
        const double pasted = r.get(std::string("paste/") + box);
        // Three cases: no samples, and the box is passed over; a negative median, reported as not
        // done in time; else the time, met up to 1000 ms.
        if (pasted < 0 && !r.has(std::string("paste/") + box)) continue;
        if (pasted < 0) std::snprintf(line, sizeof line, "1 MiB pasted into the %s box: not done within %d s", box,
                                      o.pasteTimeoutSeconds);
        else std::snprintf(line, sizeof line, "1 MiB pasted into the %s box in %.0f ms <= 1000 ms", box, pasted);
        r.target(pasted >= 0 && pasted <= 1000, line);
    }
    if (r.has("longSlowest/pxm")) {
        std::snprintf(line, sizeof line, "every key after End on a 300 MB one-line manual, the slowest %.2f ms <= 10 ms",
                      r.get("longSlowest/pxm"));
        r.target(r.get("longSlowest/pxm") <= 10, line);
    }
    printCountTargets(r);
    // One key answers for the whole group, since collectEntry stores all of a program's typing
    // figures together.
    if (r.has("userKey/" + std::string(kFloor))) {
        const std::string floor = kFloor;
        std::snprintf(line, sizeof line, "user CPU per key %.1f us <= 2 x the floor's %.1f us", r.get("userKey/pxm"),
                      r.get("userKey/" + floor));
        // With the floor at 1.5 us this allows pxm 3.0 us. The margins differ by measure: twice
        // for user CPU, 1.1 for latency, 1.2 for start-up, none for bytes.
        r.target(r.get("userKey/pxm") <= 2 * r.get("userKey/" + floor), line);
        // Judged key by key: over the whole run the first digit also sets the colours once.
        std::snprintf(line, sizeof line, "bytes per digit %.0f and per Backspace %.0f <= the floor's %.0f and %.0f "
                      "(per key over the run %.4f and %.4f)", r.get("digit/pxm"), r.get("backspace/pxm"),
                      r.get("digit/" + floor), r.get("backspace/" + floor), r.get("bytesKey/pxm"), r.get("bytesKey/" + floor));
        r.target(r.get("digit/pxm") <= r.get("digit/" + floor) && r.get("backspace/pxm") <= r.get("backspace/" + floor),
                 line);
        std::snprintf(line, sizeof line, "key latency %.0f us <= 1.1 x the floor's %.0f us", r.get("latency/pxm"),
                      r.get("latency/" + floor));
        r.target(r.get("latency/pxm") <= 1.1 * r.get("latency/" + floor), line);
        std::snprintf(line, sizeof line, "start-up %.2f ms <= 1.2 x the floor's %.2f ms", r.get("startup/pxm"),
                      r.get("startup/" + floor));
        r.target(r.get("startup/pxm") <= 1.2 * r.get("startup/" + floor), line);
    }
    double bestBytes = -1, bestCpu = -1, bestStart = -1;
    for (const auto& p : peers) {
        // The floor does no work beyond passing bytes along, so it is no rival here and has its
        // own targets above.
        if (p == kFloor) continue;
        // A negative `a` means no peer yet. With peers at 30 and 12 the value goes from -1 to 30
        // to 12. The peers are measured in the same round, so either each has a value or none has.
        auto lower = [](double a, double b) { return a < 0 ? b : std::min(a, b); };
        bestBytes = lower(bestBytes, r.get("bytesKey/" + p));
        bestCpu = lower(bestCpu, r.get("cpuKey/" + p));
        bestStart = lower(bestStart, r.get("startup/" + p));
    }
    // When no peer was measured the value is still -1, and the three comparisons are left out.
    if (bestBytes >= 0) {
        std::snprintf(line, sizeof line, "bytes per key %.1f <= best peer %.1f", r.get("bytesKey/pxm"), bestBytes);
        r.target(r.get("bytesKey/pxm") <= bestBytes, line);
        std::snprintf(line, sizeof line, "CPU per key %.1f us <= half the faster peer's %.1f us", r.get("cpuKey/pxm"),
                      bestCpu);
        r.target(r.get("cpuKey/pxm") <= bestCpu / 2, line);
        std::snprintf(line, sizeof line, "start-up %.1f ms <= faster peer's %.1f ms", r.get("startup/pxm"), bestStart);
        r.target(r.get("startup/pxm") <= bestStart, line);
    }
    // The idle time and the Trips window are measured in a full round only.
    if (!o.viewerOnly && !o.pasteOnly && !o.keysOnly) {
        std::snprintf(line, sizeof line, "idle CPU %.0f us == 0", r.get("idleCpu/pxm"));
        r.target(r.get("idleCpu/pxm") == 0, line);
        printTripsTargets(r);
    }
    // From here on the targets concern the manuals. main empties that list for --keys-only, and
    // front() must not be called on an empty one.
    if (o.pasteOnly || o.keysOnly) return;
    // The first manual in main's list is the yardstick for paging, so the smallest has to stay in
    // front.
    const std::string small = manuals.front().label, huge = kHugeManual;
    for (const std::string large : {"10 MB", kHugeManual}) {
        std::snprintf(line, sizeof line, "PgDn on %s %.0f us <= 1.5 x PgDn on %s %.0f us", large.c_str(),
                      r.get("pgdn/" + large), small.c_str(), r.get("pgdn/" + small));
        // Turning a page should not cost more as the file grows: with 200 us on the small manual,
        // up to 300 us passes on the larger ones.
        r.target(r.get("pgdn/" + large) <= 1.5 * r.get("pgdn/" + small), line);
    }
    std::snprintf(line, sizeof line, "first page of the %s manual in %.1f ms <= 10 ms", huge.c_str(),
                  r.get("open/" + huge));
    r.target(r.get("open/" + huge) <= 10, line);
    std::snprintf(line, sizeof line, "Ctrl+End on the %s manual in %.1f ms <= 50 ms", huge.c_str(),
                  r.get("ctrlEnd/" + huge));
    r.target(r.get("ctrlEnd/" + huge) <= 50, line);
    std::snprintf(line, sizeof line, "search for the word on the last line of the %s manual answered in %.1f ms "
                  "<= 500 ms", huge.c_str(), r.get("search/pxm"));
    r.target(r.get("search/pxm") <= 500, line);
    // In kB: 8192 + 25,600 = 33,792, the same limit the loop at the end works out for this manual.
    const double hugeLimit = 8 * 1024 + 100.0 * 1024 / 4;
    std::snprintf(line, sizeof line, "peak memory after the search in the %s manual %.0f kB <= %.0f kB "
                  "(8 MB + manual / 4)", huge.c_str(), r.get("searchPeak/pxm"), hugeLimit);
    r.target(r.get("searchPeak/pxm") <= hugeLimit, line);
    const auto keyRuns = samples.find("searchKeys/pxm");
    // Looks at every run and not at the median, which would hide a failure: 1, 1, 0, 1, 1 has the
    // median 1. No samples at all counts as missed.
    const bool allTaken = keyRuns != samples.end() && std::all_of(keyRuns->second.begin(), keyRuns->second.end(),
                                                                   [](double taken) { return taken == 1; });
    r.target(allTaken, "Enter, n and N typed at once while the search runs: all taken, in every run");
    // The journey is not run with --viewer-only, so there would be no peak to judge.
    if (!o.viewerOnly) {
        std::snprintf(line, sizeof line, "peak memory without a manual %.0f kB < 4 MB", r.get("journeyPeak/pxm"));
        r.target(r.get("journeyPeak/pxm") < 4 * 1024, line);
    }
    for (const auto& m : manuals) {
        // Grows with the manual: 100 KB gives 8192 + 25 = 8217 kB and 10 MB gives 8192 + 2560 =
        // 10,752 kB. Both the first and the second opening are held to it.
        const double limit = 8 * 1024 + static_cast<double>(m.bytes) / 4 / 1024;
        for (const char* opening : {"viewerPeak/", "reopenPeak/"}) {
            const double peak = r.get(opening + std::string(m.label));
            std::snprintf(line, sizeof line, "peak memory with the %s manual, %s opening, %.0f kB <= %.0f kB "
                          "(8 MB + manual / 4)", m.label, opening[0] == 'v' ? "first" : "second", peak, limit);
            r.target(peak <= limit, line);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // pxm goes in first, because the floor is fed with the answers pxm gave in the same round.
    std::vector<EntryProgram> programs = {{"pxm", {o.pxm}, true, " Press Any Key", {}}};
    std::vector<std::string> peers;
    if (auto floor = floorProgram()) {
        programs.push_back({kFloor, {*floor}, false, " Press Any Key", {}});
        peers.push_back(kFloor);
    } else {
        std::fprintf(stderr, "pxm_pty_bench: no pxm_floor beside this bench; its column stays empty\n");
    }
    for (const char* peer : {"dialog", "whiptail"}) {
        if (auto path = onPath(peer)) {
            // dialog and whiptail take the same arguments, a text and a box of 10 rows by 40
            // columns, so one entry serves both.
            programs.push_back({peer, {*path, "--inputbox", "text", "10", "40"}, false, "Cancel", {}});
            peers.push_back(peer);
        } else {
            std::fprintf(stderr, "pxm_pty_bench: %s is not installed; its column stays empty\n", peer);
        }
    }
    std::vector<Manual> manuals = {{"100 KB", 100 * 1024, false, {}},
                                   {"1 MB", 1024 * 1024, false, {}},
                                   {"10 MB", 10 * 1024 * 1024, false, {}},
                                   {kHugeManual, 100 * 1024 * 1024, false, {}},
                                   {"50 MB CRs", 50 * 1024 * 1024, true, {}}};
    // Done before the texts are generated: these runs open no manual, and the five together would
    // take about 161 MB.
    if (o.tripsOnly || o.keysOnly) manuals.clear();
    for (auto& m : manuals) m.text = m.bareCrs ? generateBareCrs(m.bytes, m.lines) : generateManual(m.bytes, m.lines);

    Samples samples;
    bool sharedRuntime = false;
    try {
        // Made only if the Trips window will be measured, and inside the try because it can throw.
        const Files year = o.viewerOnly || o.pasteOnly || o.keysOnly || o.callgrindOnly ? Files{} : tripYear();
        // Once, ahead of the rounds, so the medians of these counts rest on a single value.
        if (!o.viewerOnly && !o.pasteOnly && !o.keysOnly && !o.tripsOnly) countPerKey(o, programs, samples);
        // With --callgrind-only the condition is false from the start and no round is run.
        for (int run = 1; run <= o.runs && !o.callgrindOnly; ++run) {
            std::fprintf(stderr, "run %d of %d\n", run, o.runs);
            runOnce(o, programs, manuals, year, samples, sharedRuntime);
        }
    } catch (const std::exception& e) {
        // A failure in any round ends the bench without a table, even if earlier rounds were
        // complete.
        std::fprintf(stderr, "pxm_pty_bench: %s\n", e.what());
        return 1;
    }
    print(o, samples, peers, manuals, sharedRuntime);
    return 0;
}

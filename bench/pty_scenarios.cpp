/*
 * Drives a terminal program through a pty as a user would and measures what it costs: time, CPU,
 * memory and bytes of output. Each measurement makes its own temporary directory, fills it with
 * the files the program reads, starts a session there and steps through screens by sending keys
 * and waiting for known text. Output is settled before a baseline is taken, so that one step's
 * leftovers are not charged to the next. Per-key instruction and system call counts come from
 * running the program under an outside tool twice with different key counts. A wrong exit status
 * or an unmoved screen fails the run instead of yielding a figure.
 */
#include "pty_scenarios.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cpu_modes.h"
#include "pty_session.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlueVan = "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n";
// The literal is split because a hex escape takes every hex digit that follows: "\x1be" would be
// read as one escape with the value 1be. The same holds for Alt+F below.
constexpr std::string_view kAltE = "\x1b" "e";
constexpr std::string_view kAltI = "\x1b" "i";
constexpr std::string_view kAltT = "\x1b" "t";
constexpr std::string_view kAltX = "\x1b" "x";
constexpr std::string_view kPageDown = "\x1b[6~";
constexpr std::string_view kCtrlHome = "\x1b[1;5H";
constexpr std::string_view kCtrlEnd = "\x1b[1;5F";
constexpr std::string_view kAltF = "\x1b" "f";
constexpr std::string_view kBackspace = "\x7f";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEnd = "\x1b[F";
// How long the output must pause before a key's answer counts as complete.
constexpr Duration kKeyQuiet = 3ms;
// How often the typed keys' CPU time is sampled for its user / kernel split.
constexpr std::chrono::microseconds kModeSamplePeriod{200};
// The first screen is complete once the output has paused this long.
constexpr Duration kScreenQuiet = 100ms;

// Owns a fresh directory for one run and removes it with its contents on destruction. The
// functions here declare it before the session, so it is destroyed after the session object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "pxm-pty-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and
        // pattern holds the real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) throw SessionError("cannot make a temporary directory");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument, since an
        // exception leaving a destructor would end the program.
        fs::remove_all(path_, ignored);
    }
    // A copy would be a second owner, and the first destructor to run would delete the directory
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    void put(const std::string& name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A file that could not be opened is caught here too, because writing to a failed stream
        // leaves it failed.
        if (!out) throw SessionError("cannot write " + (path_ / name).string());
    }

private:
    fs::path path_;
};

// The run's directory is also HOME, so settings in the user's own home do not affect the figures.
// TERM and LANG are fixed for the same effect. PATH is passed on, with a fallback because building
// a string from a null pointer is undefined.
SpawnOptions optionsFor(std::vector<std::string> argv, const TempDir& dir) {
    const char* path = std::getenv("PATH");
    return {std::move(argv), dir.path().string(),
            {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + dir.path().string(),
             std::string("PATH=") + (path ? path : "/usr/bin:/bin")}};
}

// Converts to fractional units, so 1500 microseconds become 1.5 and not 1.
double ms(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double us(Duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One key and its answer, for keys whose answer is checked by a later wait.
void press(PtySession& s, std::string_view key) {
    s.send(key);
    s.await(kKeyQuiet, 500ms, false);
}

void type(PtySession& s, std::string_view text) {
    // Each character is sent and awaited by itself, so the program sees separate keystrokes and
    // not a paste. The view points at the loop variable and is good only during that call.
    for (char c : text) press(s, std::string_view(&c, 1));
}

// Splash, then the main menu with the vehicle of VEH.001.
void pastSplash(PtySession& s, std::string_view vehicle) {
    s.waitFor(" Press Any Key");
    press(s, "a");
    s.waitFor("Current Vehicle: " + std::string(vehicle));
    s.settle(20ms);
}

// Alt+I from the main menu: the viewer open and settled.
Burst openViewer(PtySession& s) {
    s.send(kAltI);
    s.waitFor("Information", 20s);
    // The burst goes back to the caller, which subtracts its own start time from `last`. The 30 ms
    // of quiet that ends the wait is thus left out of the opening time.
    return s.settle(30ms);
}

// Works only from the main menu, where Alt+E exits. Any status but 0 fails the run.
void leave(PtySession& s) {
    s.send(kAltE);
    ExitReport exit = s.waitExit();
    if (exit.status != 0) s.fail("pxm ended with status " + std::to_string(exit.status));
}

// From the splash of a first run in an empty directory to the new
// vehicle's first input box: a key, the empty-slot note, the file manager, Add.
void startAdding(PtySession& s) {
    // The splash must already be on the screen: the callers wait for it first. The last key below
    // is not followed by a wait for its text, so the caller must also wait for "Enter Vehicle
    // Name" before typing.
    press(s, "a");
    s.waitFor("NOTE! No data in file, VEH.001");
    press(s, "\r");
    s.waitFor("Current Vehicle: None");
    press(s, "5");
    s.waitFor("1. VEH.001: Empty");
    press(s, "a");
}

// A program run under a counting tool: the arguments before the program's
// own, given the file the tool writes its count to, and how the total is
// read from that file (-1 when it holds none).
struct Counter {
    // Plain function pointers are enough, as neither function keeps state: everything passes
    // through the path of the output file.
    std::vector<std::string> (*prefix)(const std::string& tool, const fs::path& out);
    double (*total)(const fs::path& out);
};

std::vector<std::string> callgrindPrefix(const std::string& valgrind, const fs::path& out) {
    // The -q option keeps valgrind's own messages off the terminal, where they would mix with the
    // program's screen. The fixed output name lets the total be found afterwards.
    return {valgrind, "--tool=callgrind", "-q", "--callgrind-out-file=" + out.string()};
}

// The total of instructions callgrind counted, from its output file.
double callgrindTotal(const fs::path& out) {
    std::ifstream in(out);
    std::string line;
    // The first line that starts with either tag wins, so "summary: 7000000" gives 7000000. rfind
    // with position 0 tests the prefix only. A file that cannot be opened yields no lines and ends
    // in -1.
    while (std::getline(in, line))
        for (const char* tag : {"summary: ", "totals: "})
            if (line.rfind(tag, 0) == 0) return std::stod(line.substr(std::string_view(tag).size()));
    return -1;
}

std::vector<std::string> stracePrefix(const std::string& strace, const fs::path& out) {
    // Here -f follows child processes, -c asks for a summary in place of a trace, and -o sends it
    // to the file and not to the terminal.
    return {strace, "-f", "-c", "-o", out.string()};
}

// The calls of strace's summary: its last line, "... calls [errors] total".
double straceTotal(const fs::path& out) {
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // The length is tested first, because on a shorter line size() - 6 would wrap round to a
        // huge position and compare would throw.
        if (line.size() < 6 || line.compare(line.size() - 6, 6, " total") != 0) continue;
        std::istringstream fields(line);
        std::string percent, seconds, perCall;
        double calls = -1;
        // The first three columns are read only to get past them. A line "100.00 0.000512 2 240
        // total" gives 240.
        fields >> percent >> seconds >> perCall >> calls;
        return calls;
    }
    return -1;
}

// One run under a counting tool with `keys` keys typed; its total.
double countedRun(const Counter& counter, const std::string& tool, const EntryProgram& program, int keys) {
    // A tool runs the program slower (valgrind some fifty times): every wait is longer.
    constexpr Duration kSlowStart = 60s;
    // Ten times the quiet period used without a tool: a slowed program pauses longer in the middle
    // of an answer, and a short limit would take that pause for its end.
    constexpr Duration kSlowQuiet = 30ms;
    TempDir dir;
    for (const auto& [name, bytes] : program.files) dir.put(name, bytes);
    if (program.isPxm) dir.put("VEH.001", kBlueVan);
    const fs::path out = dir.path() / "count.out";
    // The tool comes first and the program's own command line follows as its arguments, so the
    // tool starts the program.
    std::vector<std::string> argv = counter.prefix(tool, out);
    argv.insert(argv.end(), program.argv.begin(), program.argv.end());
    PtySession s(optionsFor(argv, dir));
    s.waitFor(program.ready, kSlowStart);
    if (program.isPxm) {
        s.send("a");
        s.waitFor("Current Vehicle: Blue van", kSlowStart);
        s.settle(kSlowQuiet * 5);
        s.send("1");
        s.waitFor("Current Fuel Total:", kSlowStart);
    }
    s.settle(kSlowQuiet * 5, kSlowStart);
    for (int i = 0; i < keys; ++i) {
        // Keys come in pairs that share a digit: i = 0 and 1 are '0' and Backspace, 2 and 3 are
        // '1' and Backspace, and 20 starts at '0' again. The box therefore never holds more than
        // one typed digit.
        const char digit = static_cast<char>('0' + i / 2 % 10);
        s.send(i % 2 == 0 ? std::string_view(&digit, 1) : kBackspace);
        s.await(kSlowQuiet, kSlowStart);
    }
    if (program.isPxm) {
        // The Exit button, Cancel on "Save new Totals?", then Exit on the main menu.
        s.send(kAltE);
        s.waitFor("Save new Totals?", kSlowStart);
        s.settle(kSlowQuiet * 5, kSlowStart);
        s.send("\x1b");
        s.waitFor(">>> Main Menu <<<", kSlowStart);
        s.settle(kSlowQuiet * 5, kSlowStart);
        s.send(kAltE);
    } else {
        // To the whole session the pty started: strace waits out the signal,
        // and ends with the program it runs.
        kill(-s.pid(), SIGTERM);
    }
    // The tool finishes its file as it ends, so the total may be read only after this wait. The
    // status is not checked, since a run stopped by the signal need not end with 0.
    s.waitExit(kSlowStart);
    return counter.total(out);
}

// The difference between runs of `keys` and twice as many keys, per key.
double perKey(const Counter& counter, const std::string& tool, const EntryProgram& program, int keys) {
    // Starting, reaching the box and leaving cost about the same in both runs and drop out of the
    // difference. With 100 keys, totals of 5,000,000 and 7,000,000 give 20,000 per key. keys must
    // be above zero, and -1 means that a run left no total.
    const double once = countedRun(counter, tool, program, keys);
    const double twice = countedRun(counter, tool, program, 2 * keys);
    if (once < 0 || twice < 0) return -1;
    return (twice - once) / keys;
}

}  // namespace

// Starts the program twice under valgrind, so it takes far longer than the same keys typed without
// the tool. The result is -1 when callgrind's file holds no total.
double instructionsPerKey(const std::string& valgrind, const EntryProgram& program, int keys) {
    return perKey({callgrindPrefix, callgrindTotal}, valgrind, program, keys);
}

double syscallsPerKey(const std::string& strace, const EntryProgram& program, int keys) {
    return perKey({stracePrefix, straceTotal}, strace, program, keys);
}

// Takes its own copy, because sorting would disturb the caller's order. {4, 1, 3} gives 3, {4, 1,
// 3, 2} gives 2.5, and an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Builds numbered lines of words from a fixed seed, so equal sizes give identical text and runs
// can be compared. Whole lines are added until the size is reached, so the text may be somewhat
// longer than bytes; lines receives the number written.
std::string generateManual(size_t bytes, size_t& lines) {
    static constexpr std::string_view words[] = {
        "the",     "vehicle", "mileage", "expense", "fuel",  "record", "business", "personal",
        "total",   "year",    "press",   "enter",   "menu",  "file",   "amount",   "odometer",
        "summary", "printer", "screen",  "select",  "value", "each",   "shown",    "keeps"};
    std::string text;
    // The spare room covers the last line: at most 79 columns and the line ending, so the text
    // does not have to be reallocated.
    text.reserve(bytes + 128);
    lines = 0;
    uint32_t seed = 12345;
    while (text.size() < bytes) {
        ++lines;
        std::string line = std::to_string(lines) + ".";
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. Its
        // low bits repeat in short cycles, so the draws use the upper half.
        seed = seed * 1103515245 + 12345;
        const size_t width = 20 + (seed >> 16) % 52;  // 20 to 71 columns
        while (line.size() < width) {
            seed = seed * 1103515245 + 12345;
            line += ' ';
            line += words[(seed >> 16) % std::size(words)];
        }
        text += line;
        text += "\r\n";
    }
    return text;
}

// Each carriage return is counted as a line of its own, so the line count equals the byte count.
std::string generateBareCrs(size_t bytes, size_t& lines) {
    lines = bytes;
    return std::string(bytes, '\r');
}

EntryStats measureEntryBox(const EntryProgram& program, int pairs) {
    TempDir dir;
    for (const auto& [name, bytes] : program.files) dir.put(name, bytes);
    PtySession s(optionsFor(program.argv, dir));
    EntryStats stats;

    // From here the output is also collected in stats.firstScreen, until the tap is taken off
    // below. Left on, it would collect the keys' answers as well.
    s.tap(&stats.firstScreen);
    s.waitFor(program.ready);
    Burst first = s.settle(kScreenQuiet);
    s.tap(nullptr);
    // Runs from the program's exec to the end of the first screen's burst, so the 100 ms of quiet
    // that proves it complete is not counted.
    stats.startupMs = ms(first.last - s.execTime());
    stats.startupBytes = static_cast<double>(s.bytesRead());

    // pxm opens on a splash and has to be led to an input box; for the other programs the ready
    // text already means that keys can be typed.
    if (program.isPxm) {
        startAdding(s);
        s.waitFor("Enter Vehicle Name");
    }
    s.settle(50ms);

    std::vector<double> digitBytes, backspaceBytes, latency;
    // Optional because the sampler may fail to start on some systems. The measurement then goes on
    // and only the user / system split is missing.
    std::optional<CpuModeSampler> sampler;
    try {
        sampler.emplace(s.pid(), kModeSamplePeriod);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "pxm_pty_bench: no user / system split: %s\n", e.what());
    }
    if (sampler) sampler->start();
    // Both baselines are read after the sampler has started and before the first key, so reaching
    // the box is not charged to the keys.
    const size_t bytes0 = s.bytesRead();
    const auto cpu0 = s.cpuTime();
    for (int i = 0; i < pairs; ++i) {
        const char digit = static_cast<char>('0' + i % 10);
        for (std::string_view key : {std::string_view(&digit, 1), kBackspace}) {
            // Only the first Backspace's answer is captured, and the tap comes off again as soon
            // as that answer is complete.
            if (i == 0 && key == kBackspace) s.tap(&stats.eraseAnswer);
            const auto sent = Clock::now();
            s.send(key);
            Burst b = s.await(kKeyQuiet);
            s.tap(nullptr);
            (key == kBackspace ? backspaceBytes : digitBytes).push_back(static_cast<double>(b.bytes));
            latency.push_back(us(b.last - sent));
        }
    }
    // Lets late output and the work behind it arrive before the totals are read.
    s.settle(20ms);
    const auto cpu = s.cpuTime() - cpu0;
    // Every pair is a digit and a Backspace, so two keys. pairs must be above zero, as it divides
    // the totals.
    const double keys = 2.0 * pairs;
    stats.bytesPerKey = static_cast<double>(s.bytesRead() - bytes0) / keys;
    stats.cpuPerKeyUs = us(cpu) / keys;
    // -1 marks the split as unknown, and stays when there is no sampler or it caught no samples.
    stats.userPerKeyUs = stats.systemPerKeyUs = -1;
    if (sampler) {
        const CpuModes modes = sampler->stop();
        if (modes.user + modes.kernel > 0) {
            // The samples supply only the proportion; the amount comes from the measured CPU time.
            // At 50 microseconds per key and a user share of 0.6 this gives 30 and 20, and the two
            // parts add up to the total.
            stats.userPerKeyUs = stats.cpuPerKeyUs * modes.userShare();
            stats.systemPerKeyUs = stats.cpuPerKeyUs - stats.userPerKeyUs;
        }
    }
    stats.peakKb = static_cast<double>(s.peakRssKb());
    stats.sharedCxxRuntime = s.maps().find("libstdc++") != std::string::npos;
    stats.digitBytes = median(digitBytes);
    stats.backspaceBytes = median(backspaceBytes);
    stats.latencyUs = median(latency);
    return stats;
}

namespace {

// `pairs` digits, each followed by a Backspace, into the box with the
// focus; the bytes the program answered with, per key.
double bytesPerTypedKey(PtySession& s, int pairs) {
    // Output still on its way from the previous screen must be in before the baseline, or it would
    // count as an answer to the first key.
    s.settle(50ms);
    const size_t before = s.bytesRead();
    for (int i = 0; i < pairs; ++i) {
        const char digit = static_cast<char>('0' + i % 10);
        for (std::string_view key : {std::string_view(&digit, 1), kBackspace}) {
            // Each digit is erased by the next key, so the box ends as it began. The trips form
            // depends on this to be left without a question about unsaved entries.
            s.send(key);
            s.await(kKeyQuiet);
        }
    }
    s.settle(20ms);
    return static_cast<double>(s.bytesRead() - before) / (2.0 * pairs);
}

}  // namespace

TripsFormStats measureTripsForm(const std::string& pxm, const std::vector<std::pair<std::string, std::string>>& files,
                                int pairs) {
    TempDir dir;
    for (const auto& [name, bytes] : files) dir.put(name, bytes);
    PtySession s(optionsFor({pxm}, dir));
    pastSplash(s, "Vehicle 1");
    TripsFormStats stats;

    press(s, "1");
    s.waitFor("Current Fuel Total:");
    stats.fuelBytesPerKey = bytesPerTypedKey(s, pairs);
    press(s, kAltE);
    s.waitFor("Save new Totals?");
    // Escape cancels the question, so the totals on disk are not changed before the trips form is
    // measured.
    press(s, "\x1b");
    s.waitGone("Current Fuel Total:");
    s.settle(50ms);

    // The byte baseline and the clock are both taken before Alt+T, so everything the form draws is
    // included.
    const size_t before = s.bytesRead();
    const auto sent = Clock::now();
    s.send(kAltT);
    s.waitFor("Odometer:", 20s);
    const Burst opened = s.settle(30ms);
    stats.openMs = ms(opened.last - sent);
    stats.openBytes = static_cast<double>(s.bytesRead() - before);

    stats.endBytesPerKey = bytesPerTypedKey(s, pairs);  // the focus starts in the end odometer's box
    // Five Tabs lead from the end odometer to the destination box. The count follows the form's
    // order of fields and must change with it.
    for (int i = 0; i < 5; ++i) press(s, "\t");
    // The first key there looks up the destinations of every trip: "A" offers "Acme Ltd, Leeds".
    s.settle(50ms);
    const auto typed = Clock::now();
    s.send("A");
    stats.firstDestinationKeyMs = ms(s.await(kKeyQuiet).last - typed);
    // Takes the "A" away again, so the keys measured next start from an empty box.
    press(s, kBackspace);
    stats.destinationBytesPerKey = bytesPerTypedKey(s, pairs);
    stats.peakKb = static_cast<double>(s.peakRssKb());
    press(s, "\x1b");  // nothing is left typed: back to the main menu at once
    s.waitGone("Odometer:");
    leave(s);
    return stats;
}

// Plays a whole first session: adding a vehicle, a fuel expense, a mileage calculation, the
// summary and the exit. Its CPU time and bytes cover the program's entire life, starting included.
JourneyStats measureJourney(const std::string& pxm) {
    TempDir dir;
    PtySession s(optionsFor({pxm}, dir));
    s.waitFor(" Press Any Key");
    startAdding(s);
    static const std::pair<std::string_view, std::string_view> answers[] = {
        {"Enter Vehicle Name", "Blue van"}, {"fuel expense", "1234"},       {"Maintenance expense", "56"},
        {"Misc. (insurance", "789"},        {"business mileage", "4500"},   {"personal mileage", "1200"},
        {"Total Current Mileage", "35200"}};
    for (const auto& [prompt, answer] : answers) {
        s.waitFor(prompt);
        type(s, answer);
        press(s, "\r");
        // Waiting for the old prompt to go confirms that the answer was accepted before the next
        // one is typed.
        s.waitGone(prompt);
    }
    s.waitFor("Save This Vehicle Data?");
    press(s, "\r");
    s.waitFor("1. VEH.001: Blue van");
    press(s, "e");
    s.waitFor("Current Vehicle: Blue van");

    press(s, "1");
    s.waitFor("Current Fuel Total:");
    type(s, "25");
    press(s, "\r");
    // Proves that the entry was added to the stored expense: 1234 + 25 = 1259.
    s.waitFor("$1,259.00");
    press(s, kAltE);
    s.waitFor("Save new Totals?");
    press(s, "\r");
    s.waitGone("Current Fuel Total:");

    press(s, "2");
    s.waitFor("Mileage Calculator");
    // The mileage given when the vehicle was added must show here, which ties this step to the
    // earlier one.
    s.waitFor("35,200");
    type(s, "35450");
    press(s, "\r");
    type(s, "100");
    press(s, "\r");
    s.waitFor("Accumulated:");
    press(s, "\r");
    press(s, "\r");
    s.waitFor("Save new Totals?");
    press(s, "\r");
    s.waitGone("Mileage Calculator");

    press(s, "3");
    s.waitFor("Percent Business:");
    press(s, kAltX);
    s.waitGone("Percent Business:");

    JourneyStats stats;
    // Read while the program is still running; the CPU time, in contrast, comes from the exit
    // report.
    stats.peakKb = static_cast<double>(s.peakRssKb());
    s.send(kAltE);
    ExitReport exit = s.waitExit();
    if (exit.status != 0) s.fail("pxm ended with status " + std::to_string(exit.status));
    // The count is taken as nanoseconds: 12,000,000 become 12 ms.
    stats.cpuMs = static_cast<double>(exit.cpu.count()) / 1e6;
    stats.bytes = static_cast<double>(s.bytesRead());
    return stats;
}

ViewerStats measureViewer(const std::string& pxm, const std::string& manual, size_t lines, int pageDowns) {
    TempDir dir;
    dir.put("VEH.001", kBlueVan);
    dir.put("instruct.doc", manual);
    PtySession s(optionsFor({pxm}, dir));
    pastSplash(s, "Blue van");

    ViewerStats stats;
    const auto sent = Clock::now();
    const Burst opened = openViewer(s);
    stats.openMs = ms(opened.last - sent);

    // Back to the top before a page could run past the end, so that every
    // measured PgDn scrolls a whole page.
    const size_t pagesBeforeEnd = std::max<size_t>(1, lines / 21 - 1);
    // Counts the pages since the top. A manual of 210 lines allows 210 / 21 - 1 = 9, so an
    // unmeasured Ctrl+Home comes before the tenth PgDn.
    size_t sinceTop = 0;
    std::vector<double> wall, cpu, bytes;
    for (int i = 0; i < pageDowns; ++i) {
        if (sinceTop == pagesBeforeEnd) {
            s.send(kCtrlHome);
            s.await(kKeyQuiet);
            sinceTop = 0;
        }
        // Copied before the clock starts, so that the copying is not part of the measured time.
        const std::string before = s.screen().text();
        const auto cpu0 = s.cpuTime();
        const auto start = Clock::now();
        s.send(kPageDown);
        Burst b = s.await(kKeyQuiet);
        cpu.push_back(us(s.cpuTime() - cpu0));
        // A key that moved nothing would be answered quickly and lower the median, so it ends the
        // run.
        if (s.screen().text() == before) s.fail("PgDn did not scroll");
        wall.push_back(us(b.last - start));
        bytes.push_back(static_cast<double>(b.bytes));
        ++sinceTop;
    }
    stats.pageDownUs = median(wall);
    stats.pageDownCpuUs = median(cpu);
    stats.pageDownBytes = median(bytes);

    const std::string beforeEnd = s.screen().text();
    const auto endSent = Clock::now();
    s.send(kCtrlEnd);
    Burst end = s.await(kKeyQuiet, 20s);
    if (s.screen().text() == beforeEnd) s.fail("Ctrl+End did not move");
    stats.ctrlEndMs = ms(end.last - endSent);
    // Taken before the viewer is opened again. A peak never falls, so the later reading can only
    // equal or exceed it, and the gap is what reopening added.
    stats.peakKb = static_cast<double>(s.peakRssKb());

    // Exit through the File menu, then the Info title again: the manual is read afresh.
    press(s, kAltF);
    s.send("x");
    s.waitGone("Information", 20s);
    s.settle(20ms);
    const auto again = Clock::now();
    const Burst reopened = openViewer(s);
    stats.reopenMs = ms(reopened.last - again);
    stats.reopenPeakKb = static_cast<double>(s.peakRssKb());
    return stats;
}

LongLineStats measureLongLine(const std::string& pxm, size_t bytes) {
    TempDir dir;
    dir.put("VEH.001", kBlueVan);
    {
        // The block closes the file, and so flushes it, before the program is started. Writing in
        // chunks of about a megabyte spares this process from holding the whole line.
        std::ofstream out(dir.path() / "instruct.doc", std::ios::binary);
        const std::string words = "the vehicle mileage expense fuel record business personal total year ";
        std::string chunk;
        while (chunk.size() < 1024 * 1024) chunk += words;
        // The last piece is cut to fit, so the file has exactly the size asked for. A chunk is
        // 1,048,593 bytes, and for 2,000,000 the second write is 951,407.
        for (size_t written = 0; written < bytes; written += chunk.size())
            out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), bytes - written)));
        if (!out) throw SessionError("cannot write the long manual");
    }
    PtySession s(optionsFor({pxm}, dir));
    pastSplash(s, "Blue van");
    openViewer(s);

    LongLineStats stats;
    auto timed = [&](std::string_view key) {
        const auto sent = Clock::now();
        s.send(key);
        const Burst b = s.await(kKeyQuiet, 60s);
        return ms(b.last - sent);
    };
    // Also places the caret for the moves below, which assume that they start at the line's end.
    stats.endMs = timed(kEnd);
    std::vector<double> keys;
    // Each moves the caret: off the line's end to the empty line after it and back, too.
    const std::string_view moves[] = {kLeft, kLeft, kLeft, kRight, kRight, kRight, kRight, kLeft,
                                      kLeft, kDown, kUp, kHome, kEnd, kLeft, kRight};
    // The order matters: three Lefts go in from the end, three Rights return to it, the fourth
    // steps onto the empty line and the next Left comes back. Reordered keys could meet an edge
    // where nothing moves.
    for (std::string_view key : moves) keys.push_back(timed(key));
    stats.keyMs = median(keys);
    stats.slowestKeyMs = *std::max_element(keys.begin(), keys.end());
    return stats;
}

PasteStats measurePaste(const std::string& pxm, PasteBox box, size_t bytes, std::chrono::seconds timeout) {
    TempDir dir;
    // The name box is reached through a first run in an empty directory, so only the fuel case
    // gets a vehicle file.
    if (box == PasteBox::Fuel) dir.put("VEH.001", kBlueVan);
    PtySession s(optionsFor({pxm}, dir));
    std::string_view answer;
    if (box == PasteBox::Fuel) {
        pastSplash(s, "Blue van");
        press(s, "1");
        s.waitFor("Current Fuel Total:");
        answer = "Number is too large";
    } else {
        s.waitFor(" Press Any Key");
        startAdding(s);
        s.waitFor("Enter Vehicle Name");
        // Too long a name is refused with a beep and asked again: the
        // marker typed after Enter shows in the fresh box.
        answer = "Done!";
    }
    s.settle(50ms);

    PasteStats stats;
    // What the box shows changes with every key.
    const std::string_view cycle = box == PasteBox::Fuel ? "1234567890" : "abcdefghijklmnopqrstuvwxyz";
    std::string text;
    text.reserve(bytes + cycle.size());
    while (text.size() < bytes) text += cycle;
    // Trims the overshoot of the last cycle: for 25 bytes, three rounds of ten digits are cut from
    // 30 to 25.
    text.resize(bytes);
    const auto cpu0 = s.cpuTime();
    const auto start = Clock::now();
    const auto deadline = start + timeout;
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < text.size(); at += kPiece) {
        // Pieces go out without waiting for answers, as in a real paste; 10,000 bytes make 4096,
        // 4096 and 1808. The deadline is looked at only between pieces, and when it has passed the
        // stats go back without times.
        s.send(std::string_view(text).substr(at, kPiece));
        if (Clock::now() > deadline) return stats;
    }
    s.send(box == PasteBox::Fuel ? "\r" : "\rDone!");
    try {
        // The time left may already be zero or negative, so the wait gets at least 1 ms.
        s.waitFor(answer, std::max<Duration>(deadline - Clock::now(), 1ms));
    } catch (const SessionError&) {
        return stats;
    }
    stats.ms = ms(s.lastByteTime() - start);
    stats.cpuMs = ms(s.cpuTime() - cpu0);
    return stats;
}

SearchStats measureSearch(const std::string& pxm, const std::string& manual, const std::string& last) {
    TempDir dir;
    dir.put("VEH.001", kBlueVan);
    dir.put("instruct.doc", manual);
    PtySession s(optionsFor({pxm}, dir));
    pastSplash(s, "Blue van");
    openViewer(s);

    SearchStats stats;
    press(s, "/");
    s.waitFor("Find:");
    // The text is typed and answered before the clock starts, so only the Enter is timed. It must
    // occur exactly once in the manual, or the check for "match 1 of 1" fails.
    type(s, last);
    s.settle(20ms);
    const auto sent = Clock::now();
    s.send("\r");
    Burst found = s.await(kKeyQuiet, 20s);
    stats.answerMs = ms(found.last - sent);
    if (s.screen().text().find("match 1 of 1") == std::string::npos) s.fail("the search did not find " + last);
    stats.peakKb = static_cast<double>(s.peakRssKb());

    // From the top again, every key at once: n wraps to the top, N to the bottom.
    s.send(kCtrlHome);
    s.await(kKeyQuiet);
    // Everything goes out in one write, so n and N arrive while the search may still be running.
    // With a single match both of them wrap, and the message awaited below belongs to N, the last
    // key.
    s.send("/" + last + "\rnN");
    try {
        s.waitFor("match 1 of 1   Search wrapped to the bottom", 20s);
        stats.keysTaken = true;
    } catch (const SessionError&) {
        // Lost keys are a result to report here, not a failure of the run.
        stats.keysTaken = false;
    }
    return stats;
}

IdleStats measureIdle(const std::string& pxm, int seconds) {
    TempDir dir;
    dir.put("VEH.001", kBlueVan);
    PtySession s(optionsFor({pxm}, dir));
    pastSplash(s, "Blue van");
    // Drawing left over from the menu must be finished first, or it would count as idle output and
    // CPU time.
    s.settle(100ms);
    const auto cpu0 = s.cpuTime();
    IdleStats stats;
    stats.bytes = static_cast<double>(s.drain(std::chrono::seconds(seconds)));
    stats.cpuUs = us(s.cpuTime() - cpu0);
    leave(s);
    return stats;
}

}  // namespace bench

#pragma once
// The measured runs: each starts its program afresh in an 80 x 25 pty, in a
// new temporary directory, drives it with keys and returns the numbers.
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// A program with an entry box: pxm's vehicle-name box, a peer's inputbox,
// or the floor program, which echoes the keys.
struct EntryProgram {
    std::string name;
    std::vector<std::string> argv;
    bool isPxm = false;
    std::string ready;  // on the first screen once it is complete
    std::vector<std::pair<std::string, std::string>> files;  // put in its directory first
};

struct EntryStats {
    double startupMs = 0;       // exec to the last byte of the first screen
    double startupBytes = 0;
    double bytesPerKey = 0;     // over all digits and Backspaces
    double digitBytes = 0;      // median of one digit
    double backspaceBytes = 0;  // median of one Backspace
    double cpuPerKeyUs = 0;     // mean over all keys
    double userPerKeyUs = 0;    // the kernel's user / system split of it
    double systemPerKeyUs = 0;
    double latencyUs = 0;       // median, key sent to its last byte read
    double peakKb = 0;
    std::string firstScreen;  // the bytes of the first screen
    std::string eraseAnswer;  // the bytes that answered the first Backspace
    bool sharedCxxRuntime = false;  // libstdc++ is mapped as a shared library
};

struct JourneyStats {
    double cpuMs = 0;  // the whole process, exec to exit
    double bytes = 0;
    double peakKb = 0;
};

struct ViewerStats {
    double openMs = 0;       // Alt+I to the last byte of the viewer's screen
    double pageDownUs = 0;   // median, PgDn sent to its last byte read
    double pageDownCpuUs = 0;  // median
    double pageDownBytes = 0;  // median
    double ctrlEndMs = 0;    // Ctrl+End sent to the last byte of the manual's end
    double peakKb = 0;       // after the first opening, its PgDns and Ctrl+End
    double reopenMs = 0;     // Exit, then Alt+I again: to the last byte of the screen
    double reopenPeakKb = 0; // after the second opening
};

struct LongLineStats {
    double endMs = 0;         // End sent to the last byte of its answer
    double keyMs = 0;         // median of the keys after it
    double slowestKeyMs = 0;  // the slowest of them
};

struct PasteStats {
    double ms = -1;  // the first byte sent to the answer to the Enter after the paste; -1: not within the timeout
    double cpuMs = -1;
};

// The text boxes a paste goes into: the expense form's fuel box (its
// handler reads the box at every key) and the new vehicle's name box.
enum class PasteBox { Fuel, Name };

struct SearchStats {
    double answerMs = 0;   // Enter in the Search box to the last byte of the match shown
    double peakKb = 0;     // after it
    bool keysTaken = false;  // Enter, n and N sent at once were all applied
};

struct IdleStats {
    double cpuUs = 0;
    double bytes = 0;
};

// The Trips window on a trip log: its opening, and the bytes a key costs in
// its boxes beside the expense form's fuel box, in the same run.
struct TripsFormStats {
    double openMs = 0;                  // Alt+T sent to the last byte of the window
    double openBytes = 0;
    double endBytesPerKey = 0;          // digits and Backspaces in its end odometer's box
    double firstDestinationKeyMs = 0;   // the first letter typed in its destination's box, to its answer
    double destinationBytesPerKey = 0;  // digits and Backspaces there (no destination begins with a digit)
    double fuelBytesPerKey = 0;         // the same in the expense form's fuel box
    double peakKb = 0;                  // at the end
};

EntryStats measureEntryBox(const EntryProgram& program, int pairs);
// pxm in a directory of `files` (VEH.001 holds "Vehicle 1"): the fuel box,
// then the Trips window opened, `pairs` digit + Backspace pairs in each box.
TripsFormStats measureTripsForm(const std::string& pxm, const std::vector<std::pair<std::string, std::string>>& files,
                                int pairs);
// Adds a vehicle, one expense, one mileage visit, looks at the statistics, exits.
JourneyStats measureJourney(const std::string& pxm);
// `manual` is the text of instruct.doc; `lines` its number of lines.
ViewerStats measureViewer(const std::string& pxm, const std::string& manual, size_t lines, int pageDowns);
// instruct.doc of one line of `bytes` bytes: End, then keys that move
// about the line's far end (Left, Right, Down, Up, Home and End again).
LongLineStats measureLongLine(const std::string& pxm, size_t bytes);
// `bytes` characters pasted at once into `box` (digits into the fuel box,
// letters into the name box), then Enter.
PasteStats measurePaste(const std::string& pxm, PasteBox box, size_t bytes, std::chrono::seconds timeout);
// Searches `manual` in the viewer for the word `last`, which only its last
// line holds; then again with n and N sent together with the Enter.
SearchStats measureSearch(const std::string& pxm, const std::string& manual, const std::string& last);
IdleStats measureIdle(const std::string& pxm, int seconds);

// User-space instructions per typed key, counted by callgrind: the program
// runs under `valgrind` (--tool=callgrind) in the same pty, once with `keys`
// keys and once with twice as many (a digit, then Backspace, and so on);
// the difference of the two totals over `keys` is what one key costs, the
// start-up and the exit cancelled out. pxm types into the expense box of a
// vehicle (main menu, "1"), the others into their entry box. -1 when
// callgrind counted nothing.
double instructionsPerKey(const std::string& valgrind, const EntryProgram& program, int keys);
// System calls per typed key, counted the same way by `strace -f -c`.
double syscallsPerKey(const std::string& strace, const EntryProgram& program, int keys);

double median(std::vector<double> values);

// Lines of prose with CR LF, `bytes` long or a line more; counts the lines.
std::string generateManual(size_t bytes, size_t& lines);
// `bytes` carriage returns and nothing else: as many empty lines.
std::string generateBareCrs(size_t bytes, size_t& lines);

}  // namespace bench

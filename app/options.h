#pragma once
// The command line, read before the terminal is touched, by getopt_long:
// short options may be grouped (-Vd DIR) and take their argument attached
// or as the next word; long options take it after '=' or as the next word,
// and may be shortened to any unambiguous prefix; "--" ends the options. An
// option whose argument is optional takes it only attached (-sN, --name=N).
// The options are one table (options.cpp), the one source of getopt's
// option lists, which take a value, the usage text, which options are
// outputs and the function each runs, which outputs go together, and which
// take the data directory's lock. app/pxm.bash completes them and man/pxm.1
// tells them; a test holds both to the table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/numbers/calendar.h"
#include "core/reminders/reminder.h"

namespace app {

// --add-reminder's reminder and --done's completion, as given.
struct ReminderOptions {
    std::optional<int> slot;  // --slot=N
    std::optional<std::string> title;
    std::optional<core::ReminderKind> kind;
    std::optional<core::CalendarDate> dueDate;
    std::optional<int32_t> dueOdometer;
    std::optional<core::DueTrigger> trigger;
    std::optional<int32_t> everyMonths;
    std::optional<int32_t> everyMiles;
    bool fixed = false;
    int32_t done = 0;  // --done=ID
    std::optional<core::CalendarDate> date;
    std::optional<int32_t> odometer;
    std::optional<std::string> note;
};

struct Options;
struct OptionRow;

// An output: what pxm does instead of taking the screen, run in the data
// directory now current (app/outputs/outputs.h). True when it was done.
using OutputFunction = bool (*)(const Options&);

struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::string> dataDir;  // -d / --data-dir
    // The row of the output given; none: the program takes the screen.
    const OptionRow* output = nullptr;
    std::optional<int> slot;  // --summary=N, --history=N, --report=N, --trips=N, --mileage-log=N
    bool csv = false;         // --csv
    int year = 0;             // --close-year=YYYY
    std::string anchor;       // --anchor=HEX, with --verify
    bool all = false;         // --due --all
    ReminderOptions reminder;
    // --add-trip and --correct-trip: the trip's fields as given (the
    // readings digits alone; the kind, as typed, one of the three once the
    // command line is parsed). Its slot, date and note are the options a
    // reminder has too: they stand in `reminder` (slot, date, note).
    struct TripFields {
        std::optional<std::string> end, start, kind, from, to, purpose, party, driver, reason;
        unsigned long correcting = 0;  // --correct-trip=NUMBER
    } trip;

    // True when the output given is the one `run` makes.
    bool outputIs(OutputFunction run) const;
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // the first usage error, empty when there is none
};

enum class Takes { Nothing, Value, OptionalValue };

// How an output meets the data directory's lock (core/vehicles/data_dir_lock.h).
enum class Lock {
    ToMend,    // reads without it; takes it first only where a close of a year was left half done, to mend it
    Held,      // works under it, once such a close is mended
    HeldAsIs,  // under it, and goes on where such a close cannot be mended, to tell what is left of it
};

// What "only one of" names when two outputs are given together: both of
// the short list, the short list; both of either list, every output of the
// two lists in the table's order; else the two by name. The lists keep the
// words the first outputs were refused with; a new output takes neither.
enum class OnlyOneOf { TheTwo, ShortList, LongList };

// What makes an option an output.
struct OutputRow {
    OutputFunction run = nullptr;  // null: the option is no output
    Lock lock = Lock::ToMend;
    OnlyOneOf onlyOneOf = OnlyOneOf::TheTwo;
};

// One line of the options table. Each member has a default, so a row names
// only what it sets.
struct OptionRow {
    char shortName = 0;  // 0: only the long form
    std::string_view longName{};
    Takes takes = Takes::Nothing;
    std::string_view valueName{};  // shown in the usage text
    std::string_view help{};       // lines after the first are indented to match
    // Applies the option; `value` is null when none was given. Returns a
    // usage error (a value it cannot take, say), or empty. Null for an
    // output that takes no value.
    std::string (*apply)(Options&, const std::string* value) = nullptr;
    OutputRow output{};
};

// The program's options.
std::span<const OptionRow> programOptions();

// Parses the words after the program's name against `table`. Every word
// is looked at, so --help and --version are seen wherever they stand.
// Options that do not go together are an error too: two outputs, an option
// without the output it goes with (--csv without --history, --report,
// --trips or --due; --title without --add-reminder; a trip's fields
// without --add-trip or --correct-trip; a slot, kind, date or note beside
// an output that takes none, as --trips), an output without what it needs.
ParsedCommandLine parseCommandLine(std::span<const char* const> words,
                                   std::span<const OptionRow> table = programOptions());

// The usage text for --help, one line or more for each option of `table`,
// ending in a newline.
std::string usageText(std::span<const OptionRow> table = programOptions());

// "pxm X.Y.Z" and a newline.
std::string versionText();

// The data directory: -d when given, else $PXM_DATA_DIR when set and not
// empty (`environment` is its value or null), else none: the current one.
std::optional<std::string> dataDirectory(const Options& options, const char* environment);

// Makes `dir` the current directory. Empty when that worked, else the
// message saying why not.
std::string enterDataDirectory(const std::string& dir);

}  // namespace app

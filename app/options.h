#pragma once
// The command line, read before the terminal is touched, by getopt_long:
// short options may be grouped (-Vd DIR) and take their argument attached
// or as the next word; long options take it after '=' or as the next word,
// and may be shortened to any unambiguous prefix; "--" ends the options. An
// option whose argument is optional takes it only attached (-sN, --name=N).
// The options themselves are one table (options.cpp), from which getopt's
// option lists and the usage text are made; app/pxm.bash completes them.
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

struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::string> dataDir;  // -d / --data-dir
    // What the program does: take the screen, or print (or close a year)
    // and exit.
    enum class Output {
        Screen, Summary, Export, History, Verify, Report, CloseYear, Due, AddReminder, Done,
        Trips, MileageLog, AddTrip, CorrectTrip
    };
    Output output = Output::Screen;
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
        // A field no other output takes.
        bool any() const { return end || start || from || to || purpose || party || driver; }
    } trip;
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // the first usage error, empty when there is none
};

// One line of the options table.
enum class Takes { Nothing, Value, OptionalValue };
struct OptionRow {
    char shortName;  // 0: only the long form
    std::string_view longName;
    Takes takes;
    std::string_view valueName;  // shown in the usage text
    std::string_view help;       // lines after the first are indented to match
    // Applies the option; `value` is null when none was given. Returns a
    // usage error (a value it cannot take, say), or empty.
    std::string (*apply)(Options&, const std::string* value);
};

// The program's options.
std::span<const OptionRow> programOptions();

// Parses the words after the program's name against `table`. Every word
// is looked at, so --help and --version are seen wherever they stand.
// Options that do not go together are an error too (--csv without
// --history, --report, --trips or --due; --title without --add-reminder;
// a trip's fields without --add-trip or --correct-trip).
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

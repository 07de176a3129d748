#include "app/options.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/history/verify.h"
#include "core/reminders/dates.h"
#include "core/reminders/reminders_file.h"
#include "core/reminders/whole_numbers.h"
#include "core/text/terminal_text.h"
#include "core/trips/trips_file.h"

namespace app {

namespace {

// A word from the command line in a message: in quotes, or in the shell's
// $'...' form when it holds a control character.
std::string quoted(std::string_view text) {
    std::string safe = core::terminalSafe(text);
    return safe == text ? "'" + safe + "'" : safe;
}

bool isFirstOutput(Options::Output output) { return output <= Options::Output::History; }
bool isTripOutput(Options::Output output) { return output >= Options::Output::Trips; }

std::string optionOf(Options::Output output) {
    static constexpr const char* kNames[] = {"",        "--summary",  "--export",    "--history",     "--verify",
                                             "--report", "--close-year", "--due",     "--add-reminder", "--done",
                                             "--trips",  "--mileage-log", "--add-trip", "--correct-trip"};
    return std::string("'") + kNames[static_cast<int>(output)] + "'";
}

// One of the outputs, the last given; two different ones are an error.
std::string chooseOutput(Options& o, Options::Output output) {
    if (o.output != Options::Output::Screen && o.output != output) {
        if (isTripOutput(o.output) || isTripOutput(output))
            return "only one of " + optionOf(o.output) + " and " + optionOf(output) + " at a time";
        if (isFirstOutput(o.output) && isFirstOutput(output))
            return "only one of '--summary', '--export' and '--history' at a time";
        return "only one of '--summary', '--export', '--history', '--verify', '--report', '--close-year', '--due', "
               "'--add-reminder' and '--done' at a time";
    }
    o.output = output;
    return {};
}

// A trip's text field.
std::string tripText(std::optional<std::string>& field, const std::string* value) {
    field = *value;
    return {};
}

// An odometer reading: whole miles, digits alone.
std::string tripReading(std::optional<std::string>& field, const std::string* value) {
    if (value->empty() || value->find_first_not_of("0123456789") != std::string::npos)
        return "invalid odometer reading " + quoted(*value) + " (whole miles, digits only)";
    field = *value;
    return {};
}

// --summary, --export, --history or --report, with the slot N of =N.
std::string chooseOutput(Options& o, Options::Output output, const std::string* slot) {
    if (std::string error = chooseOutput(o, output); !error.empty()) return error;
    if (slot == nullptr) return {};
    if (slot->size() != 1 || (*slot)[0] < '1' || (*slot)[0] > '5') return "invalid slot " + quoted(*slot) + " (1 to 5)";
    o.slot = (*slot)[0] - '0';
    return {};
}

// A value of a reminder's option into `into`: `read` gives it, or nothing
// with the reason; `what` names the value in the message.
template <typename T, typename Read>
std::string take(std::optional<T>& into, const std::string& value, const char* what, Read read) {
    std::string why;
    into = read(value, why);
    if (!into) return std::string("invalid ") + what + " " + quoted(value) + " (" + why + ")";
    return {};
}

std::string takeDate(std::optional<core::CalendarDate>& into, const std::string& value) {
    return take(into, value, "date", [](const std::string& v, std::string& why) { return core::parseIsoDate(v, &why); });
}

std::string takeWhole(std::optional<int32_t>& into, const std::string& value, const char* what, int32_t least) {
    return take(into, value, what,
                [least](const std::string& v, std::string& why) { return core::wholeNumber(v, least, &why); });
}

std::string takeText(std::optional<std::string>& into, const std::string& value, const char* what,
                     std::size_t longest) {
    return take(into, value, what, [&](const std::string& v, std::string& why) -> std::optional<std::string> {
        why = core::textProblem(v, what, longest);
        if (why.empty()) return v;
        return std::nullopt;
    });
}

constexpr OptionRow kOptions[] = {
    {'d', "data-dir", Takes::Value, "DIR",
     "keep the vehicle files VEH.001..VEH.005 in DIR\n(default: $PXM_DATA_DIR, else the current directory)",
     [](Options& o, const std::string* value) {
         o.dataDir = *value;
         return std::string();
     }},
    {'h', "help", Takes::Nothing, "", "show this help and exit",
     [](Options& o, const std::string*) {
         o.help = true;
         return std::string();
     }},
    {'V', "version", Takes::Nothing, "", "show the version and exit",
     [](Options& o, const std::string*) {
         o.version = true;
         return std::string();
     }},
    {0, "summary", Takes::OptionalValue, "N", "print the summary of slot N (1) as it is printed,\nand exit",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::Summary, value); }},
    {0, "export", Takes::Nothing, "", "print every vehicle's figures as CSV and exit",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::Export, value); }},
    {0, "history", Takes::OptionalValue, "N",
     "print the history of saves (of slot N only) and exit:\na table on a terminal, else CSV",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::History, value); }},
    {0, "verify", Takes::Nothing, "", "check that the history and the vehicle files are as\npxm left them, and exit",
     [](Options& o, const std::string*) { return chooseOutput(o, Options::Output::Verify); }},
    {0, "anchor", Takes::Value, "HEX",
     "with --verify: check that the history still holds the\nchain value that begins with HEX (16 hex digits or\nmore, as the summary and --report show it)",
     [](Options& o, const std::string* value) {
         if (!core::isAnchor(*value)) return "invalid anchor " + quoted(*value) + " (16 to 64 hex digits of a chain value)";
         o.anchor = *value;
         return std::string();
     }},
    {0, "report", Takes::OptionalValue, "N",
     "print each month's costs and miles (of slot N only) and\nexit: a table and a chart on a terminal, else CSV",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::Report, value); }},
    {0, "close-year", Takes::Value, "YYYY",
     "close the year YYYY: move its records into the folder\nYYYY, start the new year with the odometers carried",
     [](Options& o, const std::string* value) {
         if (std::string error = chooseOutput(o, Options::Output::CloseYear); !error.empty()) return error;
         if (value->size() != 4 || value->find_first_not_of("0123456789") != std::string::npos || (*value)[0] == '0')
             return "invalid year " + quoted(*value) + " (four digits, such as 2025)";
         o.year = std::stoi(*value);
         return std::string();
     }},
    {0, "csv", Takes::Nothing, "", "with --history, --report or --trips: CSV on a\nterminal too; with --due: CSV",
     [](Options& o, const std::string*) {
         o.csv = true;
         return std::string();
     }},
    {0, "due", Takes::Nothing, "", "print the reminders due or soon, one line each (nothing\nwhen none is), and exit",
     [](Options& o, const std::string*) { return chooseOutput(o, Options::Output::Due); }},
    {0, "all", Takes::Nothing, "", "with --due: every reminder",
     [](Options& o, const std::string*) {
         o.all = true;
         return std::string();
     }},
    {0, "add-reminder", Takes::Nothing, "", "add a reminder (--slot, --title and what follows),\nprint its number and exit",
     [](Options& o, const std::string*) { return chooseOutput(o, Options::Output::AddReminder); }},
    {0, "slot", Takes::Value, "N", "with --add-reminder or --add-trip: the vehicle of\nslot N",
     [](Options& o, const std::string* value) {
         if (value->size() != 1 || (*value)[0] < '1' || (*value)[0] > '5')
             return "invalid slot " + quoted(*value) + " (1 to 5)";
         o.reminder.slot = (*value)[0] - '0';
         return std::string();
     }},
    {0, "title", Takes::Value, "TEXT", "with --add-reminder: what falls due, such as\n\"Oil change\"",
     [](Options& o, const std::string* value) { return takeText(o.reminder.title, *value, "title", core::kLongestTitle); }},
    {0, "kind", Takes::Value, "KIND", "with --add-reminder: service (the default),\ninspection, insurance, tax or other; with a trip:\nbusiness, commute or personal",
     [](Options& o, const std::string* value) {
         // Which kinds it may be depends on the output: told once all is read.
         o.trip.kind = *value;
         o.reminder.kind = core::kindNamed(*value);
         return std::string();
     }},
    {0, "due-date", Takes::Value, "YYYY-MM-DD", "due on this date",
     [](Options& o, const std::string* value) { return takeDate(o.reminder.dueDate, *value); }},
    {0, "due-odometer", Takes::Value, "MILES", "due at this odometer reading",
     [](Options& o, const std::string* value) {
         return takeWhole(o.reminder.dueOdometer, *value, "odometer reading", 1);
     }},
    {0, "trigger", Takes::Value, "WHEN", "with a date and a reading: due at the first (the\ndefault) or only at the later",
     [](Options& o, const std::string* value) {
         o.reminder.trigger = core::triggerNamed(*value);
         if (!o.reminder.trigger) return "invalid trigger " + quoted(*value) + " (first or later)";
         return std::string();
     }},
    {0, "every-months", Takes::Value, "N", "recurs every N months",
     [](Options& o, const std::string* value) { return takeWhole(o.reminder.everyMonths, *value, "recurrence", 1); }},
    {0, "every-miles", Takes::Value, "N", "recurs every N miles",
     [](Options& o, const std::string* value) { return takeWhole(o.reminder.everyMiles, *value, "recurrence", 1); }},
    {0, "fixed", Takes::Nothing, "", "recurs on a fixed schedule, not from each completion",
     [](Options& o, const std::string*) {
         o.reminder.fixed = true;
         return std::string();
     }},
    {0, "done", Takes::Value, "ID", "mark reminder ID done (today, at the vehicle's\nodometer) and exit",
     [](Options& o, const std::string* value) {
         if (std::string error = chooseOutput(o, Options::Output::Done); !error.empty()) return error;
         std::optional<int32_t> number;
         if (std::string error = takeWhole(number, *value, "reminder number", 1); !error.empty()) return error;
         o.reminder.done = *number;
         return std::string();
     }},
    {0, "date", Takes::Value, "YYYY-MM-DD", "with --done: the day it was done; with a trip: its\nday (today)",
     [](Options& o, const std::string* value) { return takeDate(o.reminder.date, *value); }},
    {0, "odometer", Takes::Value, "MILES", "with --done: the odometer reading then",
     [](Options& o, const std::string* value) {
         return takeWhole(o.reminder.odometer, *value, "odometer reading", 0);
     }},
    {0, "note", Takes::Value, "TEXT", "with --done: a note, such as the garage; with a\ntrip: its note",
     [](Options& o, const std::string* value) { return takeText(o.reminder.note, *value, "note", core::kLongestNote); }},
    {0, "trips", Takes::OptionalValue, "N",
     "list the trips of the log (of slot N only) in date order\nand exit: a table on a terminal, else CSV",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::Trips, value); }},
    {0, "mileage-log", Takes::OptionalValue, "N",
     "print the year's trip log of slot N (1) as pages for a\nprinter or a PDF, and exit",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::MileageLog, value); }},
    {0, "add-trip", Takes::Nothing, "",
     "record a trip in the trip log (--slot, --end, --kind\nand its other fields), and exit",
     [](Options& o, const std::string*) { return chooseOutput(o, Options::Output::AddTrip); }},
    {0, "correct-trip", Takes::Value, "NUMBER",
     "correct trip NUMBER (--reason and the\nfields it changes), and exit",
     [](Options& o, const std::string* value) {
         if (std::string error = chooseOutput(o, Options::Output::CorrectTrip); !error.empty()) return error;
         if (value->empty() || value->size() > 9 || value->find_first_not_of("0123456789") != std::string::npos ||
             std::stoul(*value) == 0)
             return "invalid trip number " + quoted(*value) + " (1 or more)";
         o.trip.correcting = std::stoul(*value);
         return std::string();
     }},
    {0, "start", Takes::Value, "ODO", "the odometer at the trip's start (default: the vehicle's)",
     [](Options& o, const std::string* value) { return tripReading(o.trip.start, value); }},
    {0, "end", Takes::Value, "ODO", "the odometer at the trip's end",
     [](Options& o, const std::string* value) { return tripReading(o.trip.end, value); }},
    {0, "from", Takes::Value, "TEXT", "where the trip started",
     [](Options& o, const std::string* value) { return tripText(o.trip.from, value); }},
    {0, "to", Takes::Value, "TEXT", "the trip's destination",
     [](Options& o, const std::string* value) { return tripText(o.trip.to, value); }},
    {0, "purpose", Takes::Value, "TEXT", "what the trip was for",
     [](Options& o, const std::string* value) { return tripText(o.trip.purpose, value); }},
    {0, "party", Takes::Value, "TEXT", "the party visited",
     [](Options& o, const std::string* value) { return tripText(o.trip.party, value); }},
    {0, "driver", Takes::Value, "TEXT", "who drove",
     [](Options& o, const std::string* value) { return tripText(o.trip.driver, value); }},
    {0, "reason", Takes::Value, "TEXT", "why a trip is corrected",
     [](Options& o, const std::string* value) { return tripText(o.trip.reason, value); }},
};

// Options that go only with another one, and what a reminder needs.
std::string reminderOptionsError(const Options& o) {
    const ReminderOptions& r = o.reminder;
    const bool adding = o.output == Options::Output::AddReminder;
    // A trip's slot, kind, date and note are given by the same options.
    const bool trip = isTripOutput(o.output);
    const std::pair<bool, const char*> addOnly[] = {
        {r.slot && !trip, "--slot"},            {r.title.has_value(), "--title"},
        {r.kind && !trip, "--kind"},            {r.dueDate.has_value(), "--due-date"},
        {r.dueOdometer.has_value(), "--due-odometer"}, {r.trigger.has_value(), "--trigger"},
        {r.everyMonths.has_value(), "--every-months"}, {r.everyMiles.has_value(), "--every-miles"},
        {r.fixed, "--fixed"},
    };
    for (auto [given, name] : addOnly)
        if (given && !adding) return "option " + quoted(name) + " goes with '--add-reminder'";
    const std::pair<bool, const char*> doneOnly[] = {
        {r.date && !trip, "--date"}, {r.odometer.has_value(), "--odometer"}, {r.note && !trip, "--note"}};
    for (auto [given, name] : doneOnly)
        if (given && o.output != Options::Output::Done) return "option " + quoted(name) + " goes with '--done'";
    if (o.all && o.output != Options::Output::Due) return "option '--all' goes with '--due'";
    if (!adding) return {};
    if (!r.slot || !r.title) return "'--add-reminder' needs '--slot=N' and '--title=TEXT'";
    const bool byDate = r.dueDate || r.everyMonths;
    const bool byMiles = r.dueOdometer || r.everyMiles;
    if (!byDate && !byMiles)
        return "a reminder needs a due date or a due odometer reading ('--due-date', '--due-odometer', "
               "'--every-months' or '--every-miles')";
    if (r.trigger && !(byDate && byMiles)) return "'--trigger' goes with both a date and an odometer reading";
    if (r.fixed && !r.everyMonths && !r.everyMiles) return "'--fixed' goes with '--every-months' or '--every-miles'";
    return {};
}

// The long names that start with `name`; the one named exactly, if any, alone.
std::vector<const OptionRow*> longMatches(std::span<const OptionRow> table, std::string_view name) {
    std::vector<const OptionRow*> matches;
    for (const OptionRow& row : table) {
        if (row.longName == name) return {&row};
        if (!name.empty() && row.longName.starts_with(name)) matches.push_back(&row);
    }
    return matches;
}

// The words after the program's name, read in order by getopt_long from
// `table`: its short and long options built from the rows, every error
// told in our words (opterr off) and the first kept.
class Parser {
public:
    Parser(std::span<const char* const> words, std::span<const OptionRow> table) : table_(table) {
        argv_.push_back(const_cast<char*>("pxm"));
        for (const char* word : words) argv_.push_back(const_cast<char*>(word));
        argv_.push_back(nullptr);
        // '-': every word in its place, a non-option as code 1; ':': a
        // missing argument as ':', told apart from an unknown option.
        shortOptions_ = "-:";
        for (const OptionRow& row : table) {
            longOptions_.push_back({row.longName.data(), argumentOf(row.takes), nullptr, codeOf(row)});
            if (row.shortName == 0) continue;
            shortOptions_ += row.shortName;
            if (row.takes == Takes::Value) shortOptions_ += ':';
            if (row.takes == Takes::OptionalValue) shortOptions_ += "::";
        }
        longOptions_.push_back({nullptr, 0, nullptr, 0});
    }

    ParsedCommandLine run() {
        const int argc = static_cast<int>(argv_.size()) - 1;
        ::opterr = 0;
        ::optind = 0;  // a fresh scan, its state reset
        for (int code; (code = ::getopt_long(argc, argv_.data(), shortOptions_.c_str(), longOptions_.data(), nullptr)) != -1;) {
            if (code == 1) fail("unexpected argument " + quoted(::optarg));
            else if (code == '?') unknown();
            else if (code == ':') missingArgument();
            else apply(*rowOf(code), ::optarg);
        }
        // After "--", every word is an argument.
        for (int i = ::optind; i < argc; ++i) fail("unexpected argument " + quoted(argv_[static_cast<size_t>(i)]));
        return result_;
    }

private:
    static int argumentOf(Takes takes) {
        switch (takes) {
            case Takes::Nothing: return no_argument;
            case Takes::Value: return required_argument;
            case Takes::OptionalValue: return optional_argument;
        }
        return no_argument;
    }

    // A row's code from getopt_long: its short name, or 256 and its place.
    int codeOf(const OptionRow& row) const {
        return row.shortName != 0 ? static_cast<unsigned char>(row.shortName) : 256 + static_cast<int>(&row - table_.data());
    }

    const OptionRow* rowOf(int code) const {
        for (const OptionRow& row : table_)
            if (codeOf(row) == code) return &row;
        return nullptr;
    }

    // The word getopt_long last took whole.
    std::string_view lastWord() const { return argv_[static_cast<size_t>(::optind - 1)]; }

    // Keeps the first error only.
    void fail(std::string error) {
        if (!error.empty() && result_.error.empty()) result_.error = std::move(error);
    }

    void apply(const OptionRow& row, const char* value) {
        const std::string text = value ? value : "";
        fail(row.apply(result_.options, value ? &text : nullptr));
    }

    // '?': a long option that names none or several, a value given to one
    // that takes none, or a short option that is not there.
    void unknown() {
        if (::optopt == 0) {
            std::string_view name = lastWord().substr(2);
            name = name.substr(0, name.find('='));
            const std::vector<const OptionRow*> matches = longMatches(table_, name);
            if (matches.size() <= 1) return fail("unrecognized option " + quoted("--" + std::string(name)));
            std::string error = "option " + quoted("--" + std::string(name)) + " is ambiguous; possibilities:";
            for (const OptionRow* row : matches) error += " " + quoted("--" + std::string(row->longName));
            return fail(error);
        }
        if (const OptionRow* row = rowOf(::optopt))
            return fail("option " + quoted("--" + std::string(row->longName)) + " doesn't allow an argument");
        fail("invalid option -- " + quoted(std::string(1, static_cast<char>(::optopt))));
    }

    // ':': the last word was the option, and no word was left for its value.
    void missingArgument() {
        const OptionRow& row = *rowOf(::optopt);
        if (lastWord().starts_with("--"))
            return fail("option " + quoted("--" + std::string(row.longName)) + " requires an argument");
        fail("option requires an argument -- " + quoted(std::string(1, row.shortName)));
    }

    std::span<const OptionRow> table_;
    std::vector<char*> argv_;
    std::string shortOptions_;
    std::vector<option> longOptions_;
    ParsedCommandLine result_;
};

// A trip's options without --add-trip or --correct-trip, and what those
// need; a kind that is none of the output's.
std::string tripOptionsError(const Options& o) {
    using Output = Options::Output;
    const Options::TripFields& t = o.trip;
    const bool recording = o.output == Output::AddTrip || o.output == Output::CorrectTrip;
    if (!recording && t.any()) return "a trip's fields go with '--add-trip' or '--correct-trip'";
    if (t.reason && o.output != Output::CorrectTrip) return "option '--reason' goes with '--correct-trip'";
    if (t.kind && !o.reminder.kind && !recording) {
        if (o.output == Output::AddReminder)
            return "invalid kind " + quoted(*t.kind) + " (service, inspection, insurance, tax or other)";
        return "option '--kind' goes with '--add-reminder', '--add-trip' or '--correct-trip'";
    }
    if (!recording) return {};
    if (t.kind && !core::tripKindNamed(*t.kind))
        return "invalid kind " + quoted(*t.kind) + " (business, commute or personal)";
    if (o.output == Output::AddTrip && (!o.reminder.slot || !t.end || !t.kind))
        return "'--add-trip' needs '--slot', '--end' and '--kind'";
    if (o.output == Output::CorrectTrip) {
        if (o.reminder.slot) return "option '--slot' goes with '--add-trip': a trip stays with its vehicle";
        if (!t.reason) return "'--correct-trip' needs '--reason'";
    }
    return {};
}

}  // namespace

std::span<const OptionRow> programOptions() { return kOptions; }

ParsedCommandLine parseCommandLine(std::span<const char* const> words, std::span<const OptionRow> table) {
    ParsedCommandLine line = Parser(words, table).run();
    const Options::Output output = line.options.output;
    if (line.error.empty() && !line.options.anchor.empty() && output != Options::Output::Verify)
        line.error = "option '--anchor' goes with '--verify'";
    if (line.error.empty() && line.options.csv && output != Options::Output::History &&
        output != Options::Output::Report && output != Options::Output::Due && output != Options::Output::Trips) {
        line.error = isFirstOutput(output) ? "option '--csv' goes with '--history'"
                                           : "option '--csv' goes with '--history', '--report', '--trips' or '--due'";
    }
    if (line.error.empty()) line.error = tripOptionsError(line.options);
    if (line.error.empty()) line.error = reminderOptionsError(line.options);
    return line;
}

std::string usageText(std::span<const OptionRow> table) {
    constexpr size_t kHelpColumn = 22;
    std::string text =
        "Usage: pxm [OPTION]...\n"
        "Keeps a year's running costs and mileage of up to five vehicles, full-screen\n"
        "in a terminal of at least 80 x 24 characters.\n\n";
    for (const OptionRow& row : table) {
        std::string line = "  ";
        line += row.shortName != 0 ? std::string{'-', row.shortName, ',', ' '} : std::string(4, ' ');
        line += "--" + std::string(row.longName);
        if (row.takes == Takes::Value) line += "=" + std::string(row.valueName);
        if (row.takes == Takes::OptionalValue) line += "[=" + std::string(row.valueName) + "]";
        line += std::string(std::max(kHelpColumn, line.size() + 2) - line.size(), ' ');
        for (char c : row.help) line += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        text += line + "\n";
    }
    text +=
        "\nThe manual is instruct.doc in the data directory, or else the installed copy.\n"
        "See pxm(1) for the keys, the files and how the printer is chosen.\n";
    return text;
}

std::string versionText() { return std::string("pxm ") + PXM_VERSION + "\n"; }

std::optional<std::string> dataDirectory(const Options& options, const char* environment) {
    if (options.dataDir) return options.dataDir;
    if (environment != nullptr && *environment != '\0') return std::string(environment);
    return std::nullopt;
}

std::string enterDataDirectory(const std::string& dir) {
    if (::chdir(dir.c_str()) == 0) return {};
    return "cannot enter the data directory " + quoted(dir) + ": " + std::strerror(errno);
}

}  // namespace app

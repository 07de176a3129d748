/*
 * Turns the words after the program's name into an Options value and at most one error message,
 * driven by a table of rows that also yields the help text. parseCommandLine runs a Parser, which
 * lets getopt_long read the words and calls each row's apply as it is met; the checks between
 * options follow once the whole line is read, since an option may stand before the output it
 * belongs to. Errors travel as strings, an empty one meaning none. The last two functions choose
 * the data directory and move into it. getopt_long keeps its state in globals, so two parses must
 * not overlap.
 */
#include "app/options.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/outputs/outputs.h"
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
    // Text that terminalSafe gives back unchanged gets plain quotes; text it had to change already
    // comes in its quoted form and gets no second pair.
    std::string safe = core::terminalSafe(text);
    return safe == text ? "'" + safe + "'" : safe;
}

// The quotes are part of the result, so messages join it as it is, without quoted().
std::string named(const OptionRow& row) { return "'--" + std::string(row.longName) + "'"; }

// "a", "a or b", "a, b or c" (`last` " or ").
std::string listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    // i == 0 is tested first, so that a single name, which is also the last, gets no separator.
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return text;
}

// The usage error for the output `given` after `earlier`, another one:
// the two by name, or the outputs of the lists both belong to
// ('a', 'b' and 'c'), in the table's order.
std::string onlyOneOf(std::span<const OptionRow> table, const OptionRow& earlier, const OptionRow& given) {
    // The lists are compared by the order of the OnlyOneOf enumerators, so that order matters: the
    // higher of the two decides, and rows of a lower list are named along with it.
    const OnlyOneOf first = earlier.output.onlyOneOf, second = given.output.onlyOneOf;
    // One side is enough for the short message: --summary followed by --trips names just these
    // two, though --summary itself belongs to a list.
    if (first == OnlyOneOf::TheTwo || second == OnlyOneOf::TheTwo)
        return "only one of " + named(earlier) + " and " + named(given) + " at a time";
    std::vector<std::string> names;
    for (const OptionRow& row : table)
        if (row.output.onlyOneOf != OnlyOneOf::TheTwo && row.output.onlyOneOf <= std::max(first, second))
            names.push_back(named(row));
    return "only one of " + listed(names, " and ") + " at a time";
}

// The slot N of an output's =N.
std::string takeSlot(Options& o, const std::string* slot) {
    // A bare option passes null and leaves o.slot as it was, so --summary=2 --summary still means
    // slot 2.
    if (slot == nullptr) return {};
    // The length is tested first, so the empty value of --summary= is refused before its first
    // character is looked at, and 12 is refused although it begins with a valid digit.
    if (slot->size() != 1 || (*slot)[0] < '1' || (*slot)[0] > '5') return "invalid slot " + quoted(*slot) + " (1 to 5)";
    o.slot = (*slot)[0] - '0';
    return {};
}

// A trip's text field.
std::string tripText(std::optional<std::string>& field, const std::string* value) {
    // Taken as typed, empty text included. The pointer is not tested because each row that uses
    // this function takes a required value.
    field = *value;
    return {};
}

// An odometer reading: whole miles, digits alone.
std::string tripReading(std::optional<std::string>& field, const std::string* value) {
    // find_first_not_of finds nothing wrong in an empty string, hence the separate test. The
    // reading is kept as text, so leading zeros and long runs of digits pass here.
    if (value->empty() || value->find_first_not_of("0123456789") != std::string::npos)
        return "invalid odometer reading " + quoted(*value) + " (whole miles, digits only)";
    field = *value;
    return {};
}

// A value of a reminder's option into `into`: `read` gives it, or nothing
// with the reason; `what` names the value in the message.
template <typename T, typename Read>
std::string take(std::optional<T>& into, const std::string& value, const char* what, Read read) {
    // `into` is assigned before it is tested, so a refused value also clears one accepted earlier
    // on the same line.
    std::string why;
    into = read(value, why);
    if (!into) return std::string("invalid ") + what + " " + quoted(value) + " (" + why + ")";
    return {};
}

std::string takeDate(std::optional<core::CalendarDate>& into, const std::string& value) {
    // The lambda fits parseIsoDate, which takes the reason by pointer, to the reference that
    // take() hands over.
    return take(into, value, "date", [](const std::string& v, std::string& why) { return core::parseIsoDate(v, &why); });
}

std::string takeWhole(std::optional<int32_t>& into, const std::string& value, const char* what, int32_t least) {
    // `least` goes on to wholeNumber as it is: callers pass 1 for due readings, recurrences and
    // reminder numbers, and 0 for the reading given with --done.
    return take(into, value, what,
                [least](const std::string& v, std::string& why) { return core::wholeNumber(v, least, &why); });
}

std::string takeText(std::optional<std::string>& into, const std::string& value, const char* what,
                     std::size_t longest) {
    return take(into, value, what, [&](const std::string& v, std::string& why) -> std::optional<std::string> {
        // An empty answer from textProblem accepts the text; any other answer becomes the reason
        // shown in brackets. The trip fields read by tripText do not pass through this check.
        why = core::textProblem(v, what, longest);
        if (why.empty()) return v;
        return std::nullopt;
    });
}

bool among(std::span<const OutputFunction> outputs, const Options& o) {
    // Without an output this is false for any list, since outputIs() is then false for each
    // function.
    return std::ranges::any_of(outputs, [&](OutputFunction run) { return o.outputIs(run); });
}

// The names in csvError's messages and in the help of --csv are written out by hand, so a change
// to this list has to be repeated there.
constexpr OutputFunction kWithCsv[] = {outputs::history, outputs::report, outputs::due, outputs::trips};
constexpr OutputFunction kRecordingTrip[] = {outputs::addTrip, outputs::correctTrip};

std::string anchorError(const Options& o) {
    // An empty anchor counts as not given. The place on the line does not matter: --anchor before
    // --verify passes as well, because the check runs after the last word.
    if (o.anchor.empty() || o.outputIs(outputs::verify)) return {};
    return "option '--anchor' goes with '--verify'";
}

// --csv without an output it goes with; to one who gave no output or one
// of the short list, in the short list's words.
std::string csvError(const Options& o) {
    if (!o.csv || among(kWithCsv, o)) return {};
    // So --csv beside --summary is told of --history alone, while --csv beside --verify gets the
    // longer list below.
    if (o.output == nullptr || o.output->output.onlyOneOf == OnlyOneOf::ShortList)
        return "option '--csv' goes with '--history'";
    return "option '--csv' goes with '--history', '--report', '--trips' or '--due'";
}

// A trip's options without --add-trip or --correct-trip, and what those
// need; a kind that is none of a trip's.
std::string tripOptionsError(const Options& o) {
    const Options::TripFields& t = o.trip;
    const bool recording = among(kRecordingTrip, o);
    // The kind, slot, date and note are left out of this test because reminders use them too;
    // sharedOptionsError answers for those. The reason has its own line below, since --add-trip
    // does not take it either.
    if (!recording && (t.end || t.start || t.from || t.to || t.purpose || t.party || t.driver))
        return "a trip's fields go with '--add-trip' or '--correct-trip'";
    if (t.reason && !o.outputIs(outputs::correctTrip)) return "option '--reason' goes with '--correct-trip'";
    if (!recording) return {};
    // --kind=tax is refused here with --add-trip, though the same word is good for a reminder. A
    // correction may leave the kind out, so an absent one passes.
    if (t.kind && !core::tripKindNamed(*t.kind))
        return "invalid kind " + quoted(*t.kind) + " (business, commute or personal)";
    // --slot is stored among the reminder options even when a trip is recorded, hence
    // o.reminder.slot here. --start is not required.
    if (o.outputIs(outputs::addTrip) && (!o.reminder.slot || !t.end || !t.kind))
        return "'--add-trip' needs '--slot', '--end' and '--kind'";
    if (o.outputIs(outputs::correctTrip)) {
        // This comes before sharedOptionsError in the order of checks, so --slot beside
        // --correct-trip gets this explanation and not the general "goes with" message.
        if (o.reminder.slot) return "option '--slot' goes with '--add-trip': a trip stays with its vehicle";
        if (!t.reason) return "'--correct-trip' needs '--reason'";
    }
    return {};
}

// The outputs that take the options a reminder and a trip share.
constexpr OutputFunction kTakingSlot[] = {outputs::addReminder, outputs::addTrip};
constexpr OutputFunction kTakingKind[] = {outputs::addReminder, outputs::addTrip, outputs::correctTrip};
// sharedOptionsError both tests against these lists and builds its message from them, so an output
// added to one is accepted and named with no further change.
constexpr OutputFunction kTakingDateAndNote[] = {outputs::done, outputs::addTrip, outputs::correctTrip};

// A slot, kind, date or note beside an output that takes none, which would
// pass it over without a word: the outputs it goes with, and to one whose
// own value is a slot (--trips=N), that value.
std::string sharedOptionsError(const Options& o) {
    // The kind is looked for in o.trip, which holds the word as typed; o.reminder.kind stays empty
    // for a word such as business and would let it go unnoticed.
    const struct {
        bool given;
        std::string_view name;
        std::span<const OutputFunction> with;
    } shared[] = {
        {o.reminder.slot.has_value(), "slot", kTakingSlot},
        {o.trip.kind.has_value(), "kind", kTakingKind},
        {o.reminder.date.has_value(), "date", kTakingDateAndNote},
        {o.reminder.note.has_value(), "note", kTakingDateAndNote},
    };
    // Only the first misplaced option is told, in the order of the array above and not in that of
    // the command line.
    for (const auto& option : shared) {
        if (!option.given || among(option.with, o)) continue;
        // The names follow the order of the option's list, so --date gives '--done', '--add-trip'
        // or '--correct-trip'. They are looked up in programOptions(), even when parseCommandLine
        // was given another table.
        std::vector<std::string> names;
        for (OutputFunction run : option.with)
            for (const OptionRow& row : programOptions())
                if (row.output.run == run) names.push_back(named(row));
        std::string error = "option '--" + std::string(option.name) + "' goes with " + listed(names, " or ");
        // An output whose value is a slot is recognised by its apply function. One that read its
        // slot through a function of its own would get the message without this hint.
        if (option.name == "slot" && o.output != nullptr && o.output->apply == takeSlot)
            error += ": '--" + std::string(o.output->longName) + "=N' takes slot N";
        return error;
    }
    return {};
}

// A reminder's options without the output they go with, and what a
// reminder needs.
std::string reminderOptionsError(const Options& o) {
    const ReminderOptions& r = o.reminder;
    const bool adding = o.outputIs(outputs::addReminder);
    // --slot, --kind, --date and --note are absent here because other outputs take them as well;
    // they have been checked by the time this runs.
    const std::pair<bool, const char*> addOnly[] = {
        {r.title.has_value(), "--title"},         {r.dueDate.has_value(), "--due-date"},
        {r.dueOdometer.has_value(), "--due-odometer"}, {r.trigger.has_value(), "--trigger"},
        {r.everyMonths.has_value(), "--every-months"}, {r.everyMiles.has_value(), "--every-miles"},
        {r.fixed, "--fixed"},
    };
    for (auto [given, name] : addOnly)
        if (given && !adding) return "option " + quoted(name) + " goes with '--add-reminder'";
    if (r.odometer && !o.outputIs(outputs::done)) return "option '--odometer' goes with '--done'";
    if (o.all && !o.outputIs(outputs::due)) return "option '--all' goes with '--due'";
    if (!adding) return {};
    // The first holds the word as typed and the second what it named, so a word without a kind is
    // one that no reminder has. With --kind left out both are empty and the check passes.
    if (o.trip.kind && !r.kind)
        return "invalid kind " + quoted(*o.trip.kind) + " (service, inspection, insurance, tax or other)";
    if (!r.slot || !r.title) return "'--add-reminder' needs '--slot=N' and '--title=TEXT'";
    // A recurrence counts as a due point of its own sort: --every-months=6 is enough without
    // --due-date, and --every-miles=5000 without --due-odometer.
    const bool byDate = r.dueDate || r.everyMonths;
    const bool byMiles = r.dueOdometer || r.everyMiles;
    if (!byDate && !byMiles)
        return "a reminder needs a due date or a due odometer reading ('--due-date', '--due-odometer', "
               "'--every-months' or '--every-miles')";
    // One of each sort is needed: --due-date with --every-miles may have a trigger, while
    // --due-date with --every-months may not, as both are dates.
    if (r.trigger && !(byDate && byMiles)) return "'--trigger' goes with both a date and an odometer reading";
    if (r.fixed && !r.everyMonths && !r.everyMiles) return "'--fixed' goes with '--every-months' or '--every-miles'";
    return {};
}

// Sets a switch of the options.
template <bool Options::*Switch>
std::string turnOn(Options& o, const std::string*) {
    // The member is a template argument, so each switch gets a plain function that can stand in a
    // row's apply, with nothing to capture.
    o.*Switch = true;
    return {};
}

// The order of the rows is the order of the help text and of the names in onlyOneOf's message. A
// row with an output ends the program after it; the others only set fields that an output or a
// later check reads. Codes for rows without a short name are taken from their place, so rows can
// be added or moved without numbering them. Each short name must be used once.
constexpr OptionRow kOptions[] = {
    {.shortName = 'd', .longName = "data-dir", .takes = Takes::Value, .valueName = "DIR",
     .help = "keep the vehicle files VEH.001..VEH.005 in DIR\n(default: $PXM_DATA_DIR, else the current directory)",
     .apply = [](Options& o, const std::string* value) {
         o.dataDir = *value;
         return std::string();
     }},
    {.shortName = 'h', .longName = "help", .help = "show this help and exit", .apply = turnOn<&Options::help>},
    {.shortName = 'V', .longName = "version", .help = "show the version and exit", .apply = turnOn<&Options::version>},
    {.longName = "summary", .takes = Takes::OptionalValue, .valueName = "N",
     .help = "print the summary of slot N (1) as it is printed,\nand exit", .apply = takeSlot,
     .output = {outputs::summary, Lock::ToMend, OnlyOneOf::ShortList}},
    {.longName = "export", .help = "print every vehicle's figures as CSV and exit",
     .output = {outputs::exportFigures, Lock::ToMend, OnlyOneOf::ShortList}},
    {.longName = "history", .takes = Takes::OptionalValue, .valueName = "N",
     .help = "print the history of saves (of slot N only) and exit:\na table on a terminal, else CSV",
     .apply = takeSlot, .output = {outputs::history, Lock::ToMend, OnlyOneOf::ShortList}},
    {.longName = "verify", .help = "check that the history and the vehicle files are as\npxm left them, and exit",
     .output = {outputs::verify, Lock::HeldAsIs, OnlyOneOf::LongList}},
    {.longName = "anchor", .takes = Takes::Value, .valueName = "HEX",
     .help = "with --verify: check that the history still holds the\nchain value that begins with HEX (16 hex digits or\nmore, as the summary and --report show it)",
     .apply = [](Options& o, const std::string* value) {
         // Only the form is judged here; whether the history holds such a value is left to
         // --verify.
         if (!core::isAnchor(*value)) return "invalid anchor " + quoted(*value) + " (16 to 64 hex digits of a chain value)";
         o.anchor = *value;
         return std::string();
     }},
    {.longName = "report", .takes = Takes::OptionalValue, .valueName = "N",
     .help = "print each month's costs and miles (of slot N only) and\nexit: a table and a chart on a terminal, else CSV",
     .apply = takeSlot, .output = {outputs::report, Lock::Held, OnlyOneOf::LongList}},
    {.longName = "close-year", .takes = Takes::Value, .valueName = "YYYY",
     .help = "close the year YYYY: move its records into the folder\nYYYY, start the new year with the odometers carried",
     .apply = [](Options& o, const std::string* value) {
         // Exactly four digits without a leading zero keep the year within 1000 to 9999, so
         // std::stoi below cannot throw.
         if (value->size() != 4 || value->find_first_not_of("0123456789") != std::string::npos || (*value)[0] == '0')
             return "invalid year " + quoted(*value) + " (four digits, such as 2025)";
         o.year = std::stoi(*value);
         return std::string();
     },
     .output = {outputs::closeYear, Lock::Held, OnlyOneOf::LongList}},
    {.longName = "csv", .help = "with --history, --report or --trips: CSV on a\nterminal too; with --due: CSV",
     .apply = turnOn<&Options::csv>},
    {.longName = "due", .help = "print the reminders due or soon, one line each (nothing\nwhen none is), and exit",
     .output = {outputs::due, Lock::ToMend, OnlyOneOf::LongList}},
    {.longName = "all", .help = "with --due: every reminder", .apply = turnOn<&Options::all>},
    {.longName = "add-reminder", .help = "add a reminder (--slot, --title and what follows),\nprint its number and exit",
     .output = {outputs::addReminder, Lock::Held, OnlyOneOf::LongList}},
    {.longName = "slot", .takes = Takes::Value, .valueName = "N",
     .help = "with --add-reminder or --add-trip: the vehicle of\nslot N",
     .apply = [](Options& o, const std::string* value) {
         if (value->size() != 1 || (*value)[0] < '1' || (*value)[0] > '5')
             return "invalid slot " + quoted(*value) + " (1 to 5)";
         // Kept apart from o.slot, which takeSlot fills: this one names the vehicle for a new
         // reminder or trip, the other is the =N of an output.
         o.reminder.slot = (*value)[0] - '0';
         return std::string();
     }},
    {.longName = "title", .takes = Takes::Value, .valueName = "TEXT",
     .help = "with --add-reminder: what falls due, such as\n\"Oil change\"",
     .apply = [](Options& o, const std::string* value) {
         return takeText(o.reminder.title, *value, "title", core::kLongestTitle);
     }},
    {.longName = "kind", .takes = Takes::Value, .valueName = "KIND",
     .help = "with --add-reminder: service (the default),\ninspection, insurance, tax or other; with a trip:\nbusiness, commute or personal",
     .apply = [](Options& o, const std::string* value) {
         // Which kinds it may be depends on the output: told once all is read.
         o.trip.kind = *value;
         // Empty for a word that is no reminder kind; reminderOptionsError makes an error of that
         // only under --add-reminder.
         o.reminder.kind = core::kindNamed(*value);
         return std::string();
     }},
    {.longName = "due-date", .takes = Takes::Value, .valueName = "YYYY-MM-DD", .help = "due on this date",
     .apply = [](Options& o, const std::string* value) { return takeDate(o.reminder.dueDate, *value); }},
    {.longName = "due-odometer", .takes = Takes::Value, .valueName = "MILES", .help = "due at this odometer reading",
     .apply = [](Options& o, const std::string* value) {
         return takeWhole(o.reminder.dueOdometer, *value, "odometer reading", 1);
     }},
    {.longName = "trigger", .takes = Takes::Value, .valueName = "WHEN",
     .help = "with a date and a reading: due at the first (the\ndefault) or only at the later",
     .apply = [](Options& o, const std::string* value) {
         // Assigned before the test, so a refused word leaves no trigger behind.
         o.reminder.trigger = core::triggerNamed(*value);
         if (!o.reminder.trigger) return "invalid trigger " + quoted(*value) + " (first or later)";
         return std::string();
     }},
    {.longName = "every-months", .takes = Takes::Value, .valueName = "N", .help = "recurs every N months",
     .apply = [](Options& o, const std::string* value) {
         return takeWhole(o.reminder.everyMonths, *value, "recurrence", 1);
     }},
    {.longName = "every-miles", .takes = Takes::Value, .valueName = "N", .help = "recurs every N miles",
     .apply = [](Options& o, const std::string* value) {
         return takeWhole(o.reminder.everyMiles, *value, "recurrence", 1);
     }},
    {.longName = "fixed", .help = "recurs on a fixed schedule, not from each completion",
     .apply = [](Options& o, const std::string*) {
         // turnOn() reaches only direct members of Options, and this switch sits in the nested
         // reminder options, hence its own function.
         o.reminder.fixed = true;
         return std::string();
     }},
    {.longName = "done", .takes = Takes::Value, .valueName = "ID",
     .help = "mark reminder ID done (today, at the vehicle's\nodometer) and exit",
     .apply = [](Options& o, const std::string* value) {
         // takeWhole fills an optional, so the number passes through a local one and
         // o.reminder.done is written only once it was accepted.
         std::optional<int32_t> number;
         if (std::string error = takeWhole(number, *value, "reminder number", 1); !error.empty()) return error;
         o.reminder.done = *number;
         return std::string();
     },
     .output = {outputs::done, Lock::Held, OnlyOneOf::LongList}},
    {.longName = "date", .takes = Takes::Value, .valueName = "YYYY-MM-DD",
     .help = "with --done: the day it was done; with a trip: its\nday (today)",
     .apply = [](Options& o, const std::string* value) { return takeDate(o.reminder.date, *value); }},
    {.longName = "odometer", .takes = Takes::Value, .valueName = "MILES",
     .help = "with --done: the odometer reading then",
     .apply = [](Options& o, const std::string* value) {
         return takeWhole(o.reminder.odometer, *value, "odometer reading", 0);
     }},
    {.longName = "note", .takes = Takes::Value, .valueName = "TEXT",
     .help = "with --done: a note, such as the garage; with a\ntrip: its note",
     .apply = [](Options& o, const std::string* value) {
         return takeText(o.reminder.note, *value, "note", core::kLongestNote);
     }},
    {.longName = "trips", .takes = Takes::OptionalValue, .valueName = "N",
     .help = "list the trips of the log (of slot N only) in date order\nand exit: a table on a terminal, else CSV",
     .apply = takeSlot, .output = {outputs::trips, Lock::ToMend, OnlyOneOf::TheTwo}},
    {.longName = "mileage-log", .takes = Takes::OptionalValue, .valueName = "N",
     .help = "print the year's trip log of slot N (1) as pages for a\nprinter or a PDF, and exit",
     .apply = takeSlot, .output = {outputs::mileageLog, Lock::ToMend, OnlyOneOf::TheTwo}},
    {.longName = "add-trip",
     .help = "record a trip in the trip log (--slot, --end, --kind\nand its other fields), and exit",
     .output = {outputs::addTrip, Lock::Held, OnlyOneOf::TheTwo}},
    {.longName = "correct-trip", .takes = Takes::Value, .valueName = "NUMBER",
     .help = "correct trip NUMBER (--reason and the\nfields it changes), and exit",
     .apply = [](Options& o, const std::string* value) {
         // At most nine digits keep std::stoul clear of overflow, 999999999 being the highest
         // number taken. The tests run from left to right, so stoul sees digits alone, and 0 or
         // 000 falls to the last one.
         if (value->empty() || value->size() > 9 || value->find_first_not_of("0123456789") != std::string::npos ||
             std::stoul(*value) == 0)
             return "invalid trip number " + quoted(*value) + " (1 or more)";
         o.trip.correcting = std::stoul(*value);
         return std::string();
     },
     .output = {outputs::correctTrip, Lock::Held, OnlyOneOf::TheTwo}},
    {.longName = "start", .takes = Takes::Value, .valueName = "ODO",
     .help = "the odometer at the trip's start (default: the vehicle's)",
     .apply = [](Options& o, const std::string* value) { return tripReading(o.trip.start, value); }},
    {.longName = "end", .takes = Takes::Value, .valueName = "ODO", .help = "the odometer at the trip's end",
     .apply = [](Options& o, const std::string* value) { return tripReading(o.trip.end, value); }},
    {.longName = "from", .takes = Takes::Value, .valueName = "TEXT", .help = "where the trip started",
     .apply = [](Options& o, const std::string* value) { return tripText(o.trip.from, value); }},
    {.longName = "to", .takes = Takes::Value, .valueName = "TEXT", .help = "the trip's destination",
     .apply = [](Options& o, const std::string* value) { return tripText(o.trip.to, value); }},
    {.longName = "purpose", .takes = Takes::Value, .valueName = "TEXT", .help = "what the trip was for",
     .apply = [](Options& o, const std::string* value) { return tripText(o.trip.purpose, value); }},
    {.longName = "party", .takes = Takes::Value, .valueName = "TEXT", .help = "the party visited",
     .apply = [](Options& o, const std::string* value) { return tripText(o.trip.party, value); }},
    {.longName = "driver", .takes = Takes::Value, .valueName = "TEXT", .help = "who drove",
     .apply = [](Options& o, const std::string* value) { return tripText(o.trip.driver, value); }},
    {.longName = "reason", .takes = Takes::Value, .valueName = "TEXT", .help = "why a trip is corrected",
     .apply = [](Options& o, const std::string* value) { return tripText(o.trip.reason, value); }},
};

// The long names that start with `name`; the one named exactly, if any, alone.
std::vector<const OptionRow*> longMatches(std::span<const OptionRow> table, std::string_view name) {
    std::vector<const OptionRow*> matches;
    for (const OptionRow& row : table) {
        // The exact name drops the matches found so far: "due" gives its own row alone, though
        // due-date and due-odometer begin with it, while "du" gives all three.
        if (row.longName == name) return {&row};
        // Each name starts with the empty string, so without the first test a word such as --=x
        // would match the whole table.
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
        // getopt_long starts at index 1, so index 0 needs a word of its own. The pointers are
        // borrowed, not copied: the words have to outlive the Parser.
        argv_.push_back(const_cast<char*>("pxm"));
        for (const char* word : words) argv_.push_back(const_cast<char*>(word));
        argv_.push_back(nullptr);
        // '-': every word in its place, a non-option as code 1; ':': a
        // missing argument as ':', told apart from an unknown option.
        shortOptions_ = "-:";
        // For the program's own table the finished string is "-:d:hV": one colon after a letter
        // asks for a value, two would allow one, none takes none.
        for (const OptionRow& row : table) {
            // getopt_long reads the name as a C string, so longName must end in a null character,
            // as a literal does. With the null flag it returns the row's code as its result.
            longOptions_.push_back({row.longName.data(), argumentOf(row.takes), nullptr, codeOf(row)});
            if (row.shortName == 0) continue;
            shortOptions_ += row.shortName;
            if (row.takes == Takes::Value) shortOptions_ += ':';
            if (row.takes == Takes::OptionalValue) shortOptions_ += "::";
        }
        // getopt_long is given no count of the long options; this zeroed entry is where it stops.
        longOptions_.push_back({nullptr, 0, nullptr, 0});
    }

    ParsedCommandLine run() {
        // The closing null is part of the array but is not a word, so it is not counted.
        const int argc = static_cast<int>(argv_.size()) - 1;
        ::opterr = 0;
        ::optind = 0;  // a fresh scan, its state reset
        // An error does not stop the scan, so options after it still take effect.
        // settleCommandLine depends on this: it looks at help and version before the error, and an
        // unknown option followed by --help still prints the help.
        for (int code; (code = ::getopt_long(argc, argv_.data(), shortOptions_.c_str(), longOptions_.data(), nullptr)) != -1;) {
            // 1, '?' and ':' come from getopt_long itself. Any other code was made by codeOf, so
            // rowOf finds its row below; no row may have '?' or ':' as its short name.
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
        // Not reached for the three enumerators; it gives the function a result on the path after
        // the switch.
        return no_argument;
    }

    // A row's code from getopt_long: its short name, or 256 and its place.
    int codeOf(const OptionRow& row) const {
        // 256 lies above any unsigned char, so a place cannot be mistaken for a short name:
        // summary, the fourth row, gets 259. The place comes from the row's address, so `row` must
        // be an element of table_ and not a copy.
        return row.shortName != 0 ? static_cast<unsigned char>(row.shortName) : 256 + static_cast<int>(&row - table_.data());
    }

    const OptionRow* rowOf(int code) const {
        // Null when no row has the code, which unknown() uses to recognise a short option that is
        // not there.
        for (const OptionRow& row : table_)
            if (codeOf(row) == code) return &row;
        return nullptr;
    }

    // The word getopt_long last took whole.
    std::string_view lastWord() const { return argv_[static_cast<size_t>(::optind - 1)]; }

    // Keeps the first error only.
    void fail(std::string error) {
        // An empty message is let through and ignored, so apply() can hand over a row's result
        // without testing it.
        if (!error.empty() && result_.error.empty()) result_.error = std::move(error);
    }

    // An output is taken first, unless another was given: then the value
    // is not looked at.
    void apply(const OptionRow& row, const char* value) {
        Options& options = result_.options;
        if (row.output.run != nullptr) {
            // The same output may be given again, and its later value wins: --summary=2
            // --summary=3 ends with slot 3.
            if (options.output != nullptr && options.output != &row)
                return fail(onlyOneOf(table_, *options.output, row));
            options.output = &row;
        }
        // Rows such as --export and --verify have no value to read; naming the output was all
        // there was to do.
        if (row.apply == nullptr) return;
        const std::string text = value ? value : "";
        // A missing value stays null and does not become an empty string, so that takeSlot can
        // accept --summary and refuse --summary=.
        fail(row.apply(options, value ? &text : nullptr));
    }

    // '?': a long option that names none or several, a value given to one
    // that takes none, or a short option that is not there.
    void unknown() {
        // getopt_long leaves 0 in optopt for a long name that it cannot settle, and the code of
        // the option or the letter in the other cases.
        if (::optopt == 0) {
            std::string_view name = lastWord().substr(2);
            // Cuts off a value, so --du=3 is looked up as "du"; without '=', find gives npos and
            // the name stays whole.
            name = name.substr(0, name.find('='));
            const std::vector<const OptionRow*> matches = longMatches(table_, name);
            if (matches.size() <= 1) return fail("unrecognized option " + quoted("--" + std::string(name)));
            // getopt_long reports an unknown and an ambiguous name alike, so the table is searched
            // again to tell them apart. For --du the message lists '--due', '--due-date' and
            // '--due-odometer'.
            std::string error = "option " + quoted("--" + std::string(name)) + " is ambiguous; possibilities:";
            for (const OptionRow* row : matches) error += " " + quoted("--" + std::string(row->longName));
            return fail(error);
        }
        // --help=x leaves the code of the help row here, so a row is found; -x leaves a letter
        // that belongs to none and goes on to the message below.
        if (const OptionRow* row = rowOf(::optopt))
            return fail("option " + quoted("--" + std::string(row->longName)) + " doesn't allow an argument");
        fail("invalid option -- " + quoted(std::string(1, static_cast<char>(::optopt))));
    }

    // ':': the last word was the option, and no word was left for its value.
    void missingArgument() {
        // getopt_long had matched the option before it missed the value, so its code is in the
        // table and the result is not null.
        const OptionRow& row = *rowOf(::optopt);
        // The message follows the way the option was typed: --data, short for --data-dir, is told
        // by its full long name, and -d, also at the end of -hd, by its letter.
        if (lastWord().starts_with("--"))
            return fail("option " + quoted("--" + std::string(row.longName)) + " requires an argument");
        fail("option requires an argument -- " + quoted(std::string(1, row.shortName)));
    }

    // Options::output points into this table, so the rows must outlive the parsed result, not just
    // the Parser.
    std::span<const OptionRow> table_;
    std::vector<char*> argv_;
    std::string shortOptions_;
    // Entries point at the rows' names and do not own them.
    std::vector<option> longOptions_;
    ParsedCommandLine result_;
};

}  // namespace

// The rows last as long as the program, so pointers to them kept in Options stay valid.
std::span<const OptionRow> programOptions() { return kOptions; }

// Compares the function and not the row, so callers need no access to the table.
bool Options::outputIs(OutputFunction run) const { return output != nullptr && output->output.run == run; }

ParsedCommandLine parseCommandLine(std::span<const char* const> words, std::span<const OptionRow> table) {
    ParsedCommandLine line = Parser(words, table).run();
    // The order decides which message is given when several apply, and an error from the scan
    // skips all of them. Each check therefore runs knowing that those before it passed. A new one
    // must have the same signature, since the list in braces holds a single type.
    for (auto error : {anchorError, csvError, tripOptionsError, sharedOptionsError, reminderOptionsError})
        if (line.error.empty()) line.error = error(line.options);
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
        // Both forms are four characters wide, so the long names line up whether or not there is a
        // short one.
        line += row.shortName != 0 ? std::string{'-', row.shortName, ',', ' '} : std::string(4, ' ');
        line += "--" + std::string(row.longName);
        if (row.takes == Takes::Value) line += "=" + std::string(row.valueName);
        if (row.takes == Takes::OptionalValue) line += "[=" + std::string(row.valueName) + "]";
        // At least two spaces separate the option from its help. "  -d, --data-dir=DIR" is 20 long
        // and is filled to 22; "      --due-date=YYYY-MM-DD" is 27 long, so its help starts at 29.
        line += std::string(std::max(kHelpColumn, line.size() + 2) - line.size(), ' ');
        for (char c : row.help) {
            // Line breaks are set by hand in the help texts. A continued line starts at column 22,
            // even where a long option pushed the first line further right.
            if (c == '\n') line.append(1, '\n').append(kHelpColumn, ' ');
            else line += c;
        }
        text += line + "\n";
    }
    text +=
        "\nThe manual is instruct.doc in the data directory, or else the installed copy.\n"
        "See pxm(1) for the keys, the files and how the printer is chosen.\n";
    return text;
}

std::string versionText() { return std::string("pxm ") + PXM_VERSION + "\n"; }

std::optional<std::string> dataDirectory(const Options& options, const char* environment) {
    // --data-dir counts even when its value is empty, and entering the directory then fails; an
    // empty environment variable counts as not set. With neither, the program stays in the current
    // directory.
    if (options.dataDir) return options.dataDir;
    if (environment != nullptr && *environment != '\0') return std::string(environment);
    return std::nullopt;
}

std::string enterDataDirectory(const std::string& dir) {
    // This moves the whole process, so relative names used afterwards, such as the "." that the
    // lock is taken on, mean the data directory. A relative `dir` is itself resolved from the old
    // one.
    if (::chdir(dir.c_str()) == 0) return {};
    return "cannot enter the data directory " + quoted(dir) + ": " + std::strerror(errno);
}

}  // namespace app

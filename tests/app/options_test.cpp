/*
 * Runs command lines, usage texts and bash completions through the option parser and compares what
 * comes back with expected values. Most tests are tables of cases: a row holds the words typed and
 * the outcome, and one loop parses each row and prints its words when a check fails. Parsing
 * yields an Options value together with an error text, empty on success, so tests can check both
 * what was stored and what was refused. Some tests pass a small table of their own in place of the
 * program's, to reach kinds of option and prefix clashes directly. The completion tests start a
 * real bash, source the completion script and read back its replies, so they need bash and the
 * source tree at run time.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

// Passes no table, so the program's own options apply. Tests that bring their own table call
// parseCommandLine directly.
ParsedCommandLine parse(std::vector<const char*> words) { return parseCommandLine(words); }

// The long name of the output the command line gives, "" for the screen.
std::string_view outputOf(const ParsedCommandLine& line) {
    // The pointer is null when no output option was accepted, and the empty name stands for that,
    // so rows can compare names without a null check of their own.
    return line.options.output != nullptr ? line.options.output->longName : "";
}

// Covers lines that must parse without an error, in short, long, attached, separate and
// abbreviated spellings.
TEST(CommandLine, OptionsAndTheirArguments) {
    // The optional keeps "not given" (nullopt) apart from "given empty" (""), which the row for
    // "--data-dir=" relies on.
    struct Case {
        std::vector<const char*> words;
        bool help, version;
        std::optional<std::string> dataDir;
    };
    // Only the first "=" splits a long option, so "--data-dir=a=b" yields "a=b". In a cluster such
    // as "-Vd" the letters are read in turn: V takes nothing, then d has no letters left in its
    // word and takes the next word, "cars". A closing "--" with nothing behind it adds nothing and
    // is no error.
    const Case cases[] = {
        {{}, false, false, std::nullopt},
        {{"-h"}, true, false, std::nullopt},
        {{"--help"}, true, false, std::nullopt},
        {{"-V"}, false, true, std::nullopt},
        {{"--version"}, false, true, std::nullopt},
        {{"-d", "cars"}, false, false, "cars"},
        {{"-dcars"}, false, false, "cars"},
        {{"--data-dir=cars"}, false, false, "cars"},
        {{"--data-dir", "cars"}, false, false, "cars"},
        {{"--data-dir="}, false, false, ""},  // empty, and then not enterable
        {{"--data-dir=a=b"}, false, false, "a=b"},
        {{"-d", "-V"}, false, false, "-V"},  // an argument, whatever it looks like
        {{"-d", "a", "-d", "b"}, false, false, "b"},  // the last one counts
        {{"--data", "x"}, false, false, "x"},  // an unambiguous prefix
        {{"--he"}, true, false, std::nullopt},
        {{"--vers"}, false, true, std::nullopt},
        {{"-Vh"}, true, true, std::nullopt},
        {{"-Vd", "cars"}, false, true, "cars"},
        {{"-d", "cars", "--", }, false, false, "cars"},
    };
    for (const Case& c : cases) {
        // The words are joined to name the row in a failure message. Taking just the first word
        // would not do here, since the first row has none.
        std::string shown;
        for (const char* w : c.words) shown += std::string(w) + " ";
        const ParsedCommandLine line = parse(c.words);
        // No row here expects an error, so the text is compared with "" and a failure prints the
        // unexpected message.
        EXPECT_EQ(line.error, "") << shown;
        EXPECT_EQ(line.options.help, c.help) << shown;
        EXPECT_EQ(line.options.version, c.version) << shown;
        EXPECT_EQ(line.options.dataDir, c.dataDir) << shown;
    }
}

// The exact wording is checked, so a change to a message in the parser has to be made here too.
TEST(CommandLine, UsageErrorsNameTheirCause) {
    struct Case {
        std::vector<const char*> words;
        const char* error;
    };
    // Long options are quoted as typed, while short ones are named by their letter alone: "-Vx"
    // accepts V and then complains of 'x', not of the whole word. In "--=x" the name before "=" is
    // empty, and it is refused as unrecognized instead of counting as a prefix of every option.
    // After "--" even "-V" is a plain argument, and this program takes none.
    const Case cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-Vx"}, "invalid option -- 'x'"},
        {{"cars"}, "unexpected argument 'cars'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "-V"}, "unexpected argument '-V'"},
        {{"-d"}, "option requires an argument -- 'd'"},
        {{"-Vd"}, "option requires an argument -- 'd'"},
        {{"--data-dir"}, "option '--data-dir' requires an argument"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--version=1"}, "option '--version' doesn't allow an argument"},
        {{"--"}, ""},
        {{"--=x"}, "unrecognized option '--'"},
        {{"-d", "a", "b"}, "unexpected argument 'b'"},
        {{"--bogus", "-x"}, "unrecognized option '--bogus'"},  // the first one is told
        {{"--h"}, "option '--h' is ambiguous; possibilities: '--help' '--history'"},
    };
    // Each row has at least one word, which front() needs; a row without words would have to use
    // the joined form of the other tests.
    for (const Case& c : cases) EXPECT_EQ(parse(c.words).error, c.error) << c.words.front();
}

// Checks the output chosen, its slot and the CSV switch together, because a refused line must
// still leave these in a known state.
TEST(CommandLine, WhatToPrintInsteadOfTakingTheScreen) {
    // The slot is empty both when no number was given and when the number was refused; the error
    // text tells the two apart.
    struct Case {
        std::vector<const char*> words;
        std::string_view output;  // the output's long name, "" for the screen
        std::optional<int> slot;
        bool csv;
        std::string error;
    };
    // A refused value and a refused form leave different traces. "--summary=0" has already chosen
    // its output when the slot fails, so "summary" stays with no slot, while "--export=1" is
    // turned down before the option takes effect and no output is set. Of two different outputs
    // the first stays, but the same one may be repeated. The list in the "only one of" and "--csv"
    // messages depends on the outputs on the line: "--export" with "--summary" gets the short
    // list, "--verify" with "--report" the long one. An anchor of 15 digits fails and one of 16
    // passes, in either letter case.
    const Case cases[] = {
        {{}, "", std::nullopt, false, ""},
        {{"--summary"}, "summary", std::nullopt, false, ""},
        {{"--summary=3"}, "summary", 3, false, ""},
        {{"--sum=5"}, "summary", 5, false, ""},
        {{"--export"}, "export", std::nullopt, false, ""},
        {{"--ex"}, "export", std::nullopt, false, ""},
        {{"--history"}, "history", std::nullopt, false, ""},
        {{"--history=1", "--csv"}, "history", 1, true, ""},
        {{"--csv", "--hi"}, "history", std::nullopt, true, ""},
        {{"-d", "cars", "--history=2"}, "history", 2, false, ""},
        {{"--history=2", "--history=4"}, "history", 4, false, ""},  // the last slot counts
        {{"--summary=0"}, "summary", std::nullopt, false, "invalid slot '0' (1 to 5)"},
        {{"--summary=6"}, "summary", std::nullopt, false, "invalid slot '6' (1 to 5)"},
        {{"--history=12"}, "history", std::nullopt, false, "invalid slot '12' (1 to 5)"},
        {{"--history="}, "history", std::nullopt, false, "invalid slot '' (1 to 5)"},
        {{"--summary", "2"}, "summary", std::nullopt, false, "unexpected argument '2'"},
        {{"--export=1"}, "", std::nullopt, false, "option '--export' doesn't allow an argument"},
        {{"--export", "--summary"}, "export", std::nullopt, false,
         "only one of '--summary', '--export' and '--history' at a time"},
        {{"--csv"}, "", std::nullopt, true, "option '--csv' goes with '--history'"},
        {{"--csv", "--export"}, "export", std::nullopt, true, "option '--csv' goes with '--history'"},
        {{"--verify"}, "verify", std::nullopt, false, ""},
        {{"--verify=1"}, "", std::nullopt, false, "option '--verify' doesn't allow an argument"},
        {{"--report"}, "report", std::nullopt, false, ""},
        {{"--report=5", "--csv"}, "report", 5, true, ""},
        {{"--rep=0"}, "report", std::nullopt, false, "invalid slot '0' (1 to 5)"},
        {{"--close-year=2025"}, "close-year", std::nullopt, false, ""},
        {{"--close-year", "2025"}, "close-year", std::nullopt, false, ""},
        {{"--close-year"}, "", std::nullopt, false, "option '--close-year' requires an argument"},
        {{"--verify", "--report"}, "verify", std::nullopt, false,
         "only one of '--summary', '--export', '--history', '--verify', '--report', '--close-year', '--due', "
         "'--add-reminder' and '--done' at a time"},
        {{"--history", "--close-year=2025"}, "history", std::nullopt, false,
         "only one of '--summary', '--export', '--history', '--verify', '--report', '--close-year', '--due', "
         "'--add-reminder' and '--done' at a time"},
        {{"--verify", "--csv"}, "verify", std::nullopt, true,
         "option '--csv' goes with '--history', '--report', '--trips' or '--due'"},
        {{"--close-year=2025", "--csv"}, "close-year", std::nullopt, true,
         "option '--csv' goes with '--history', '--report', '--trips' or '--due'"},
        {{"--trips"}, "trips", std::nullopt, false, ""},
        {{"--trips=2", "--csv"}, "trips", 2, true, ""},
        {{"--mileage-log=3"}, "mileage-log", 3, false, ""},
        {{"--mileage-log=6"}, "mileage-log", std::nullopt, false, "invalid slot '6' (1 to 5)"},
        {{"--mileage-log", "--csv"}, "mileage-log", std::nullopt, true,
         "option '--csv' goes with '--history', '--report', '--trips' or '--due'"},
        {{"--trips", "--report"}, "trips", std::nullopt, false, "only one of '--trips' and '--report' at a time"},
        {{"--history", "--add-trip"}, "history", std::nullopt, false,
         "only one of '--history' and '--add-trip' at a time"},
        {{"--due", "--add-trip"}, "due", std::nullopt, false, "only one of '--due' and '--add-trip' at a time"},
        {{"--verify", "--anchor=0123456789abcdef"}, "verify", std::nullopt, false, ""},
        {{"--anchor", "0123456789ABCDEF0123", "--verify"}, "verify", std::nullopt, false, ""},
        {{"--anchor=0123456789abcdef"}, "", std::nullopt, false, "option '--anchor' goes with '--verify'"},
        {{"--report", "--anchor=0123456789abcdef"}, "report", std::nullopt, false,
         "option '--anchor' goes with '--verify'"},
        {{"--verify", "--anchor=0123456789abcde"}, "verify", std::nullopt, false,
         "invalid anchor '0123456789abcde' (16 to 64 hex digits of a chain value)"},
        {{"--verify", "--anchor=0123456789abcdeg"}, "verify", std::nullopt, false,
         "invalid anchor '0123456789abcdeg' (16 to 64 hex digits of a chain value)"},
        {{"--verify", "--anchor"}, "verify", std::nullopt, false, "option '--anchor' requires an argument"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* w : c.words) shown += std::string(w) + " ";
        const ParsedCommandLine line = parse(c.words);
        // All four fields are compared even for rows with an error, so a parser that clears or
        // half-fills the options on failure is noticed.
        EXPECT_EQ(line.error, c.error) << shown;
        EXPECT_EQ(outputOf(line), c.output) << shown;
        EXPECT_EQ(line.options.slot, c.slot) << shown;
        EXPECT_EQ(line.options.csv, c.csv) << shown;
    }
}

// The year is stored only if the whole value passes; otherwise it keeps 0, which the failing rows
// expect.
TEST(CommandLine, TheYearToCloseHasFourDigits) {
    struct Case {
        const char* word;
        int year;
        std::string error;
    };
    // Length alone is not enough: "0999" has four digits but starts with 0, and "+202" has four
    // characters of which one is a sign. A plain number conversion would accept both, so these
    // rows hold the parser to a check of the characters.
    const Case cases[] = {
        {"--close-year=2025", 2025, ""},
        {"--close-year=1999", 1999, ""},
        {"--close-year=25", 0, "invalid year '25' (four digits, such as 2025)"},
        {"--close-year=20255", 0, "invalid year '20255' (four digits, such as 2025)"},
        {"--close-year=0999", 0, "invalid year '0999' (four digits, such as 2025)"},
        {"--close-year=20x5", 0, "invalid year '20x5' (four digits, such as 2025)"},
        {"--close-year=+202", 0, "invalid year '+202' (four digits, such as 2025)"},
        {"--close-year=", 0, "invalid year '' (four digits, such as 2025)"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine line = parse({c.word});
        EXPECT_EQ(line.error, c.error) << c.word;
        EXPECT_EQ(line.options.year, c.year) << c.word;
    }
}

// Covers the options that describe a trip: which are required, which values they take and which
// output they may stand beside.
TEST(CommandLine, ATripsFieldsGoWithRecordingATrip) {
    struct Case {
        std::vector<const char*> words;
        std::string_view output;  // the output's long name, "" for the screen
        std::string error;
    };
    // The same "--kind" is judged by the output beside it: "service" is refused for a trip and
    // "business" for a reminder, each with its own list of kinds. Beside "--due" neither list
    // applies, so even a valid kind gets the "goes with" message. Dates are checked against the
    // calendar: 2024-02-29 passes because 2024 is a leap year, and 2025-02-29 fails with the
    // length of that month. "--correct-trip" demands a reason, and "--slot" beside it is an error.
    const Case cases[] = {
        {{"--add-trip", "--slot=2", "--end=35262", "--kind=business", "--to=Acme", "--purpose=review"}, "add-trip", ""},
        {{"--add-trip", "--slot", "1", "--end", "10", "--kind", "commute", "--date=2024-02-29"}, "add-trip", ""},
        {{"--add-trip", "--end=10", "--kind=personal"}, "add-trip", "'--add-trip' needs '--slot', '--end' and '--kind'"},
        {{"--add-trip", "--slot=1", "--kind=personal"}, "add-trip", "'--add-trip' needs '--slot', '--end' and '--kind'"},
        {{"--add-trip", "--slot=1", "--end=10", "--kind=leisure"}, "add-trip",
         "invalid kind 'leisure' (business, commute or personal)"},
        {{"--add-trip", "--slot=6", "--end=10", "--kind=personal"}, "add-trip", "invalid slot '6' (1 to 5)"},
        {{"--add-trip", "--slot=1", "--end=-10", "--kind=personal"}, "add-trip",
         "invalid odometer reading '-10' (whole miles, digits only)"},
        {{"--add-trip", "--slot=1", "--end=1,000", "--kind=personal"}, "add-trip",
         "invalid odometer reading '1,000' (whole miles, digits only)"},
        {{"--add-trip", "--slot=1", "--end=10", "--kind=personal", "--date=2025-02-29"}, "add-trip",
         "invalid date '2025-02-29' (February 2025 has 28 days)"},
        {{"--add-trip", "--slot=1", "--end=10", "--kind=personal", "--reason=typo"}, "add-trip",
         "option '--reason' goes with '--correct-trip'"},
        {{"--correct-trip=12", "--reason=typed wrong", "--kind=business"}, "correct-trip", ""},
        {{"--correct-trip=12", "--kind=business"}, "correct-trip", "'--correct-trip' needs '--reason'"},
        {{"--correct-trip=0", "--reason=x"}, "correct-trip", "invalid trip number '0' (1 or more)"},
        {{"--correct-trip=x1", "--reason=x"}, "correct-trip", "invalid trip number 'x1' (1 or more)"},
        {{"--correct-trip=3", "--reason=x", "--slot=2"}, "correct-trip",
         "option '--slot' goes with '--add-trip': a trip stays with its vehicle"},
        {{"--trips", "--to=Acme"}, "trips", "a trip's fields go with '--add-trip' or '--correct-trip'"},
        {{"--end=10"}, "", "a trip's fields go with '--add-trip' or '--correct-trip'"},
        // The options a reminder has too: a slot, a kind, a date, a note.
        {{"--add-trip", "--slot=1", "--end=10", "--kind=personal", "--note=parking", "--date=2026-03-01"},
         "add-trip", ""},
        {{"--add-trip", "--slot=1", "--end=10", "--kind=service"}, "add-trip",
         "invalid kind 'service' (business, commute or personal)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--kind=business", "--due-odometer=1"}, "add-reminder",
         "invalid kind 'business' (service, inspection, insurance, tax or other)"},
        {{"--add-trip", "--slot=1", "--end=10", "--kind=personal", "--title=Oil"}, "add-trip",
         "option '--title' goes with '--add-reminder'"},
        {{"--due", "--kind=business"}, "due",
         "option '--kind' goes with '--add-reminder', '--add-trip' or '--correct-trip'"},
        {{"--due", "--kind=tax"}, "due",
         "option '--kind' goes with '--add-reminder', '--add-trip' or '--correct-trip'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* w : c.words) shown += std::string(w) + " ";
        const ParsedCommandLine line = parse(c.words);
        EXPECT_EQ(line.error, c.error) << shown;
        EXPECT_EQ(outputOf(line), c.output) << shown;
    }
    // The table above looks only at errors and outputs, so this line checks that the values reach
    // the trip's fields. The comma and space in "Bank, Leeds" must come through unchanged.
    const Options o = parse({"--correct-trip=12", "--reason=typed wrong", "--to=Bank, Leeds", "--from="}).options;
    EXPECT_EQ(o.trip.correcting, 12u);
    EXPECT_EQ(o.trip.reason, "typed wrong");
    EXPECT_EQ(o.trip.to, "Bank, Leeds");
    EXPECT_EQ(o.trip.from, "");  // given empty: the field is emptied
    // An option left out stays nullopt, unlike the empty "--from=" above. A correction needs the
    // difference to tell a field to keep from a field to empty.
    EXPECT_EQ(o.trip.purpose, std::nullopt);
}

// The reminders' options: each value checked as it is read, each option
// only beside the one it goes with, and what a reminder needs.
TEST(CommandLine, RemindersOptionsAndWhatTheyNeed) {
    struct Case {
        std::vector<const char*> words;
        std::string error;
    };
    // An odometer reading may go up to 2147483647, the largest signed 32-bit value; one more is
    // refused. Zero is a valid reading for "--done" but not a valid interval, so "--odometer=0"
    // passes and "--every-miles=0" fails. An interval on its own counts as a due point: the row
    // with only "--every-miles=5000" is accepted. "--trigger" needs both a date and a reading to
    // choose between, and "--fixed" needs an interval. A tab in a title is echoed as \t inside
    // $'...', so the message holds no raw control character.
    const Case cases[] = {
        {{"--due"}, ""},
        {{"--due", "--all", "--csv"}, ""},
        {{"--all"}, "option '--all' goes with '--due'"},
        {{"--add-reminder", "--slot=2", "--title=Oil change", "--every-miles=5000"}, ""},
        {{"--add-reminder", "--slot=2", "--title=Tax", "--kind=tax", "--due-date=2028-02-29", "--every-months=12",
          "--fixed"},
         ""},
        {{"--add-reminder", "--slot=1", "--title=MOT", "--due-date=2026-05-01", "--due-odometer=40000",
          "--trigger=later"},
         ""},
        {{"--add-reminder", "--title=Tax", "--due-date=2026-05-01"},
         "'--add-reminder' needs '--slot=N' and '--title=TEXT'"},
        {{"--add-reminder", "--slot=1", "--title=Tax"},
         "a reminder needs a due date or a due odometer reading ('--due-date', '--due-odometer', '--every-months' or "
         "'--every-miles')"},
        {{"--add-reminder", "--slot=1", "--title=Tax", "--due-date=2026-02-30"},
         "invalid date '2026-02-30' (February 2026 has 28 days)"},
        {{"--add-reminder", "--slot=1", "--title=Tax", "--due-date=2026-5-1"}, "invalid date '2026-5-1' (YYYY-MM-DD)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--every-miles=0"}, "invalid recurrence '0' (0 or below)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--every-months=-6"}, "invalid recurrence '-6' (0 or below)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--due-odometer=4294967296"},
         "invalid odometer reading '4294967296' (more than 32 bits)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--due-odometer=2147483648"},
         "invalid odometer reading '2147483648' (more than 32 bits)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--due-odometer=2147483647"}, ""},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--due-odometer=12k"},
         "invalid odometer reading '12k' (not a whole number)"},
        {{"--add-reminder", "--slot=6", "--title=Oil", "--due-odometer=1"}, "invalid slot '6' (1 to 5)"},
        {{"--add-reminder", "--slot=1", "--title=", "--due-odometer=1"}, "invalid title '' (a reminder needs a title)"},
        {{"--add-reminder", "--slot=1", "--title=a\tb", "--due-odometer=1"},
         "invalid title $'a\\tb' (a title without control characters)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--kind=repair", "--due-odometer=1"},
         "invalid kind 'repair' (service, inspection, insurance, tax or other)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--trigger=soonest", "--due-odometer=1"},
         "invalid trigger 'soonest' (first or later)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--trigger=later", "--due-odometer=1"},
         "'--trigger' goes with both a date and an odometer reading"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--fixed", "--due-odometer=1"},
         "'--fixed' goes with '--every-months' or '--every-miles'"},
        {{"--due", "--title=Oil"}, "option '--title' goes with '--add-reminder'"},
        {{"--done=3", "--slot=1"}, "option '--slot' goes with '--add-reminder' or '--add-trip'"},
        {{"--done=3"}, ""},
        {{"--done=3", "--date=2026-03-01", "--odometer=0", "--note=Smith's garage"}, ""},
        {{"--done=0"}, "invalid reminder number '0' (0 or below)"},
        {{"--done=3", "--odometer=-1"}, "invalid odometer reading '-1' (below 0)"},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--due-odometer=1", "--note=x"},
         "option '--note' goes with '--done', '--add-trip' or '--correct-trip'"},
        {{"--due", "--done=3"},
         "only one of '--summary', '--export', '--history', '--verify', '--report', '--close-year', '--due', "
         "'--add-reminder' and '--done' at a time"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* w : c.words) shown += std::string(w) + " ";
        EXPECT_EQ(parse(c.words).error, c.error) << shown;
    }
    // One complete reminder is parsed to check that each value lands in its own field, which the
    // error texts above cannot show.
    const ParsedCommandLine line = parse({"--add-reminder", "--slot=4", "--title=Tax", "--kind=tax",
                                          "--due-date=2028-02-29", "--every-months=12", "--fixed"});
    EXPECT_EQ(outputOf(line), "add-reminder");
    // The number from "--slot" goes into the reminder, apart from the options.slot that outputs
    // such as "--summary=N" fill.
    EXPECT_EQ(line.options.reminder.slot, 4);
    EXPECT_EQ(line.options.reminder.title, "Tax");
    EXPECT_EQ(line.options.reminder.kind, core::ReminderKind::Tax);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the date would otherwise split it into more macro arguments.
    EXPECT_EQ(line.options.reminder.dueDate, (core::CalendarDate{2028, 2, 29}));
    EXPECT_EQ(line.options.reminder.everyMonths, 12);
    EXPECT_TRUE(line.options.reminder.fixed);
}

// A slot, kind, date or note, which a reminder and a trip share, beside an
// output that would pass it over: refused, naming the outputs it goes
// with, and where the output's own value is the slot, that value.
TEST(CommandLine, NoOptionIsPassedOverWithoutAWord) {
    // The four messages are shared by the rows below, which append a hint where one is due.
    const std::string slot = "option '--slot' goes with '--add-reminder' or '--add-trip'";
    const std::string kind = "option '--kind' goes with '--add-reminder', '--add-trip' or '--correct-trip'";
    const std::string date = "option '--date' goes with '--done', '--add-trip' or '--correct-trip'";
    const std::string note = "option '--note' goes with '--done', '--add-trip' or '--correct-trip'";
    struct Case {
        std::vector<const char*> words;
        std::string error;
    };
    // The hint about "N" follows only outputs that take a slot as their own value, so "--export"
    // and a lone "--slot" get the bare message. Repeating the same slot, as in "--trips=1" with
    // "--slot=1", is still refused. The last three rows are the counterpart: beside an output that
    // uses them, the same options pass.
    const Case cases[] = {
        {{"--trips", "--slot=2"}, slot + ": '--trips=N' takes slot N"},
        {{"--trips=1", "--csv", "--slot=1"}, slot + ": '--trips=N' takes slot N"},
        {{"--mileage-log", "--slot=3"}, slot + ": '--mileage-log=N' takes slot N"},
        {{"--summary", "--slot=2"}, slot + ": '--summary=N' takes slot N"},
        {{"--report=2", "--slot=2"}, slot + ": '--report=N' takes slot N"},
        {{"--export", "--slot=2"}, slot},
        {{"--slot=2"}, slot},
        {{"--trips", "--kind=business"}, kind},
        {{"--mileage-log=2", "--kind=personal"}, kind},
        {{"--trips", "--kind=service"}, kind},
        {{"--done=1", "--kind=service"}, kind},
        {{"--kind=tax"}, kind},
        {{"--trips", "--date=2026-03-01"}, date},
        {{"--mileage-log", "--date=2026-03-01"}, date},
        {{"--due", "--date=2026-03-01"}, date},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--due-odometer=1", "--date=2026-03-01"}, date},
        {{"--trips", "--note=x"}, note},
        {{"--mileage-log=1", "--note=x"}, note},
        {{"--verify", "--note=x"}, note},
        {{"--trips", "--odometer=5"}, "option '--odometer' goes with '--done'"},
        {{"--mileage-log", "--all"}, "option '--all' goes with '--due'"},
        // Where each goes, it is taken.
        {{"--correct-trip=4", "--reason=x", "--kind=commute", "--date=2026-03-01", "--note=x"}, ""},
        {{"--done=1", "--date=2026-03-01", "--note=x"}, ""},
        {{"--add-reminder", "--slot=1", "--title=Oil", "--kind=tax", "--due-odometer=1"}, ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* w : c.words) shown += std::string(w) + " ";
        EXPECT_EQ(parse(c.words).error, c.error) << shown;
    }
}

// The parser must read on after an error, or a request for help behind a mistyped word would be
// lost. The error is still reported, so the caller can decide which of the two to act on.
TEST(CommandLine, HelpAndVersionAreSeenBehindErrors) {
    const ParsedCommandLine a = parse({"--bogus", "--help"});
    EXPECT_TRUE(a.options.help);
    EXPECT_FALSE(a.error.empty());
    // Here the line goes wrong both before and after "-V", with a stray word and with "-d" lacking
    // its argument, and the version is still seen.
    const ParsedCommandLine b = parse({"stray", "-V", "-d"});
    EXPECT_TRUE(b.options.version);
    EXPECT_FALSE(b.error.empty());
}

// A table of the kinds the parser knows, beyond the program's own: an
// optional number (-s[N], --summary[=N]) that checks what it is given, and
// a long-only switch. What they were given is written into dataDir.
std::string summary(Options& o, const std::string* value) {
    // A null pointer means the option came without a value, which is fine; an empty string means
    // "--summary=" and is refused. The empty case needs its own test because find_first_not_of
    // returns npos for an empty string, just as it does for all digits.
    if (value && (value->empty() || value->find_first_not_of("0123456789") != std::string::npos))
        return "invalid number '" + *value + "'";
    // Reached only with a valid value or none, so a refused one leaves dataDir unset, and the
    // tests read that as "not applied".
    o.dataDir = value ? "summary " + *value : "summary";
    // An empty text tells the parser that the value was accepted; anything else becomes the line's
    // error.
    return {};
}
// Each row gives the short name (0 for none), the long name, whether a value is taken, its
// placeholder, the help text and the function that applies the option. The lambdas capture
// nothing; what they do shows only in the Options they are handed.
constexpr OptionRow kTrial[] = {
    {'s', "summary", Takes::OptionalValue, "N", "a summary", summary},
    {0, "csv", Takes::Nothing, "", "comma-separated", [](Options& o, const std::string*) {
         o.dataDir = "csv";
         return std::string();
     }},
    {'V', "version", Takes::Nothing, "", "the version", [](Options& o, const std::string*) {
         o.version = true;
         return std::string();
     }},
};

// A value that may be left out cannot be looked for in the next word, since "--summary 12" could
// mean either thing. The parser takes it only from the same word.
TEST(CommandLine, OptionalValuesAreTakenOnlyAttached) {
    struct Case {
        std::vector<const char*> words;
        std::optional<std::string> given;
        std::string error;
    };
    // In "-Vs3", V takes nothing, so s is read next and gets the rest of the word, "3". "--c" is
    // enough to find "--csv", but "-c" is an error because that row has no short name. In the rows
    // with a separate "12" the option has already been applied when the stray word fails, so both
    // a result and an error are expected.
    const Case cases[] = {
        {{"--summary"}, "summary", ""},
        {{"--summary=12"}, "summary 12", ""},
        {{"-s"}, "summary", ""},
        {{"-s7"}, "summary 7", ""},
        {{"-Vs3"}, "summary 3", ""},
        {{"--sum=4"}, "summary 4", ""},
        {{"--summary", "12"}, "summary", "unexpected argument '12'"},  // not its value
        {{"-s", "12"}, "summary", "unexpected argument '12'"},
        {{"--summary=x"}, std::nullopt, "invalid number 'x'"},
        {{"--summary="}, std::nullopt, "invalid number ''"},
        {{"-sx"}, std::nullopt, "invalid number 'x'"},
        {{"--csv"}, "csv", ""},
        {{"--c"}, "csv", ""},
        {{"--csv=1"}, std::nullopt, "option '--csv' doesn't allow an argument"},
        {{"-c"}, std::nullopt, "invalid option -- 'c'"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine line = parseCommandLine(c.words, kTrial);
        EXPECT_EQ(line.options.dataDir, c.given) << c.words.front();
        EXPECT_EQ(line.error, c.error) << c.words.front();
    }
}

// Pins the layout for an optional value, a long-only switch and a plain switch.
TEST(CommandLine, UsageTextShowsEachKindOfOption) {
    const std::string usage = usageText(kTrial);
    // The newlines at both ends make the search match a whole line, so indentation and spacing
    // count. A row without a short name is indented to keep the long names in one column, and the
    // descriptions start three spaces after the longest form, "--summary[=N]".
    for (const char* line : {"\n  -s, --summary[=N]   a summary\n", "\n      --csv           comma-separated\n",
                             "\n  -V, --version       the version\n"})
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\nin:\n" << usage;
}

TEST(CommandLine, AmbiguousPrefixNamesTheCandidates) {
    // Both names start with "sum" and part at the next letter, so "--sum" fits two rows and
    // "--summ" only the first.
    constexpr OptionRow table[] = {
        {0, "summary", Takes::OptionalValue, "N", "", summary},
        {0, "sum-all", Takes::Nothing, "", "", [](Options&, const std::string*) { return std::string(); }},
    };
    EXPECT_EQ(parseCommandLine(std::vector<const char*>{"--sum"}, table).error,
              "option '--sum' is ambiguous; possibilities: '--summary' '--sum-all'");
    EXPECT_EQ(parseCommandLine(std::vector<const char*>{"--summ"}, table).error, "");
}

// Looks for each form by itself, so the order and wording of the descriptions may change freely; a
// renamed option or placeholder may not.
TEST(CommandLine, UsageTextListsEveryOptionInBothForms) {
    const std::string usage = usageText();
    for (const char* form : {"-d, --data-dir=DIR", "-h, --help", "-V, --version", "PXM_DATA_DIR", "--summary[=N]",
                             "--export", "--history[=N]", "--csv",
                             "--verify", "--report[=N]", "--close-year=YYYY", "--due", "--all", "--add-reminder",
                             "--slot=N", "--title=TEXT", "--kind=KIND", "--due-date=YYYY-MM-DD",
                             "--due-odometer=MILES", "--trigger=WHEN", "--every-months=N", "--every-miles=N",
                             "--fixed", "--done=ID", "--date=YYYY-MM-DD", "--odometer=MILES", "--note=TEXT"})
        EXPECT_NE(usage.find(form), std::string::npos) << form;
    // The width check below measures up to each newline, so a last line without one would be
    // skipped.
    EXPECT_EQ(usage.back(), '\n');
    size_t start = 0;
    // The width leaves out the newline itself: a line starting at 10 with its newline at 13 counts
    // as 3. The limit of 79 keeps the text from wrapping on a terminal of 80 columns.
    for (size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
}

// The option wins whenever it was given, even empty; the environment counts only if it is set and
// not empty.
TEST(CommandLine, DataDirectoryComesFromTheOptionThenTheEnvironment) {
    struct Case {
        std::optional<std::string> option;
        const char* environment;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {std::nullopt, nullptr, std::nullopt},
        {std::nullopt, "", std::nullopt},  // set but empty: the current directory
        {std::nullopt, "/env", "/env"},
        {"/opt", "/env", "/opt"},
        {"/opt", nullptr, "/opt"},
        {"", "/env", ""},  // given empty on the line: refused later, not replaced
    };
    for (const Case& c : cases) {
        Options options;
        options.dataDir = c.option;
        // The environment's value is passed in as a pointer, null when unset, so the test does not
        // have to change the real environment of the process.
        EXPECT_EQ(dataDirectory(options, c.environment), c.chosen)
            << c.option.value_or("(none)") << " / " << (c.environment ? c.environment : "(unset)");
    }
}

// What bash offers after sourcing the script, for the words typed so far.
std::string completions(const std::string& words) {
    // The script sets up what bash gives a completion function: the words in COMP_WORDS and the
    // index of the last one in COMP_CWORD. For "pxm --kind = c" there are four words, so the index
    // is 3. The start-up files are skipped so that a user's own settings cannot change the result.
    // The steps are chained with &&, so _pxm must return success for its reply to be printed, even
    // an empty one. The words are pasted between single quotes and must not contain one. Error
    // output is merged in, which makes a failing script show up in the comparison.
    const std::string command = "bash --norc --noprofile -c '. " PXM_SOURCE_DIR
                                "/app/pxm.bash && complete -p pxm && COMP_WORDS=(" + words +
                                ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _pxm && echo \"${COMPREPLY[*]}\"' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        // fread may return less than a full buffer, so reading goes on until it returns 0. The
        // count is passed to append because the buffer has no terminating zero.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The words bash offers for `words`, the registration line aside.
std::vector<std::string> offered(const std::string& words) {
    std::istringstream reply(completions(words));
    std::string registration;
    // The first line comes from "complete -p" and would otherwise be split into words and taken
    // for offers.
    std::getline(reply, registration);
    std::vector<std::string> offered;
    // Splitting at white space undoes the joining with spaces in the script; an empty reply gives
    // an empty list.
    for (std::string word; reply >> word;) offered.push_back(word);
    return offered;
}

// The options bash completes, as the table has them: a short name, the
// long name, and "--name=" where a value follows.
TEST(Completion, OffersEveryOptionOfTheTableAndNothingElse) {
    // Builds the expected set from the table itself, so a new option missing from the script fails
    // here without an edit to the test. A required value gives only "--slot=", an optional one
    // both "--summary" and "--summary=", and a switch only "--csv".
    std::set<std::string> expected;
    for (const OptionRow& row : programOptions()) {
        // The braces make a string of the two characters. With parentheses the first would be
        // taken as a repeat count.
        if (row.shortName != 0) expected.insert(std::string{'-', row.shortName});
        const std::string name = "--" + std::string(row.longName);
        if (row.takes != Takes::Value) expected.insert(name);
        if (row.takes != Takes::Nothing) expected.insert(name + "=");
    }
    // The quoted empty word puts the cursor on a new word with nothing typed, which every option
    // matches.
    const std::vector<std::string> words = offered("pxm \"\"");
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()), expected);
    // The set hides repeats, so the count is compared as well to catch an option offered twice.
    EXPECT_EQ(words.size(), expected.size());
}

// After an option that takes a value, what bash offers are values (a slot,
// a kind, a directory) or nothing, never options: for every option of the
// table that takes one, given after '=' and, where it is required, as the
// next word.
TEST(Completion, AValueIsNeverCompletedAsAnOption) {
    for (const OptionRow& row : programOptions()) {
        if (row.takes == Takes::Nothing) continue;
        const std::string name = "--" + std::string(row.longName);
        // Bash hands over "--slot=" as two words, "--slot" and "=", so the "=" stands alone here
        // and is the word being completed.
        std::vector<std::string> typed{"pxm " + name + " = "};
        // Only a required value can be the next word. After an optional one the next word is not
        // its value, so options may rightly be offered there.
        if (row.takes == Takes::Value) typed.push_back("pxm " + name + " \"\"");
        for (const std::string& words : typed)
            for (const std::string& word : offered(words)) EXPECT_FALSE(word.starts_with('-')) << words << ": " << word;
    }
}

TEST(Completion, BashCompletesOptionsSlotsAndDirectories) {
    // Every reply begins with this line, so comparing it also checks that sourcing the script ties
    // _pxm to the command.
    const std::string registered = "complete -F _pxm pxm\n";
    struct Case {
        std::string words;
        std::string offered;
    };
    // The kinds on offer follow the words before: with "--add-trip" a "c" completes to "commute",
    // without it the reminder kinds apply, so "c" finds nothing and "in" finds two. Options with
    // free text, a date or a year offer nothing. The directory rows look into the real source
    // tree, where "ap" must match just the one directory "app".
    const Case cases[] = {
        {"pxm --da", "--data-dir= --date="},
        {"pxm --s", "--summary --summary= --slot= --start="},
        {"pxm --mileage-log = ", "1 2 3 4 5"},
        {"pxm --add-trip --kind = c", "commute"},
        {"pxm --kind = c", ""},
        {"pxm --add-trip --to \"\"", ""},
        {"pxm --du", "--due --due-date= --due-odometer="},
        {"pxm --kind = in", "inspection insurance"},
        {"pxm --trigger = ", "first later"},
        {"pxm --slot = 2", "2"},
        {"pxm --due-date = ", ""},
        {"pxm --ver", "--version --verify"},
        {"pxm --summary =", "1 2 3 4 5"},  // bash splits a word at its "="
        {"pxm --report = 4", "4"},
        {"pxm --close-year \"\"", ""},
        {"pxm --verify --an", "--anchor="},
        {"pxm --anchor = \"\"", ""},
        {"pxm -d " PXM_SOURCE_DIR "/ap", PXM_SOURCE_DIR "/app"},
        {"pxm --data-dir = " PXM_SOURCE_DIR "/ap", PXM_SOURCE_DIR "/app"},
    };
    // The whole output is compared, so the order of the offers counts too. The final newline comes
    // from echo and is there even when nothing is offered.
    for (const Case& c : cases) EXPECT_EQ(completions(c.words), registered + c.offered + "\n") << c.words;
}

}  // namespace
}  // namespace app

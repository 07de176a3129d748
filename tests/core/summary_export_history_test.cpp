// What --summary, --export and --history print, read from a data
// directory that they leave as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "core/history/close_year.h"
#include "core/history/export.h"
#include "core/history/history.h"
#include "core/history/history_listing.h"
#include "core/history/summary.h"
#include "core/text/csv.h"
#include "core/vehicles/data_file.h"
#include "support/sample_data.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using testing_support::kBlueVanLine;
using testing_support::writeFile;

// A fixed date handed to the summary, so its output does not depend on the day the tests run; the
// summary test looks for it as 03-07-2026.
const core::CalendarDate kDate{2026, 3, 7};
// The exported order is not the stored one. A slot file holds fuel, maintenance, miscellaneous,
// business, personal, odometer, total; the export puts the sum of the three expenses after them
// and the total miles before the odometer. For the blue van that gives 1234 + 56 + 789 = 2079,
// then 4500,1200,5700,35200, a share of 4500 / 5700 = 79 percent and a cost of 2079 / 5700 = 0.36.
const std::string kExportHeader =
    "slot,name,fuel,maintenance,miscellaneous,total_expenses,business_miles,personal_miles,total_miles,odometer,"
    "business_percent,cost_per_mile\r\n";

// What one command returned and wrote, with the two streams kept apart so that a test can demand
// that one of them stayed empty.
struct Output {
    bool done = false;
    std::string out;
    std::string err;
};

// Takes any callable over two streams whose result converts to bool. The streams live only for
// this call, so the texts are copied out before it returns.
template <typename Command>
Output run(Command&& command) {
    std::ostringstream out, err;
    Output o;
    o.done = command(out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

// The names directly in `dir`, without descending into folders. A set makes two snapshots
// comparable whatever order the directory is read in; it shows files created or removed, not
// changed contents.
std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
    return names;
}

class Commands : public ::testing::Test {
protected:
    // The tests write and read by relative paths and expect "." to start out empty, so this member
    // has to make its new directory the current one before a test body runs.
    testing_support::ScopedTempDir dir;
};

TEST_F(Commands, SummaryIsTheSummaryLinesInUtf8WithLf) {
    // The name is stored with the single byte 0x82 for é, which the command has to turn into UTF-8
    // on its way out.
    writeFile("VEH.002", "\"Caf\x82 van\",1234,56,789,4500,1200,35200,5700\r\n");
    const Output o = run([](std::ostream& out, std::ostream& err) { return core::printSummary(".", 2, kDate, out, err); });
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.err, "");
    std::string expected;
    // The expected text comes from summaryLines itself, so this test checks what printing adds,
    // the LF after each line and the change to UTF-8, rather than the layout. The lines still hold
    // the raw byte 0x82.
    for (const std::string& line : core::summaryLines({"Caf\x82 van", 1234, 56, 789, 4500, 1200, 35200, 5700}, kDate)) {
        expected += line + "\n";
    }
    const auto at = expected.find("Caf\x82");
    ASSERT_NE(at, std::string::npos);
    // Four bytes become five, as é takes two in UTF-8. Just the first occurrence is replaced, so
    // the comparison relies on the name standing in the summary once.
    expected.replace(at, 4, "Caf\u00E9");
    EXPECT_EQ(o.out, expected);
    EXPECT_EQ(o.out.find('\r'), std::string::npos);
    // The line feeds on both sides pin the whole line, its indentation included.
    EXPECT_NE(o.out.find("\n                       Date:03-07-2026\n"), std::string::npos);
}

TEST_F(Commands, SummaryOfASlotWithoutAVehicleNamesTheFile) {
    std::filesystem::create_directory("data");
    writeFile("data/VEH.003", "");
    writeFile("data/VEH.004", "x");
    std::filesystem::create_directory("data/VEH.005");
    // Slot 1 has no file and slot 3 an empty one, and both count as an empty slot. A file with
    // content that ends before the record is complete, or a directory in the file's place, is
    // reported as an error of its own.
    struct Case {
        int slot;
        const char* err;
    };
    const Case cases[] = {
        {1, "pxm: data/VEH.001: no vehicle stored (empty slot)\n"},
        {3, "pxm: data/VEH.003: no vehicle stored (empty slot)\n"},
        {4, "pxm: Input past end of file: data/VEH.004\n"},
        {5, "pxm: Path/File access error: data/VEH.005\n"},
    };
    const auto before = entries("data");
    for (const Case& c : cases) {
        const Output o =
            run([&](std::ostream& out, std::ostream& err) { return core::printSummary("data", c.slot, kDate, out, err); });
        EXPECT_FALSE(o.done) << c.slot;
        EXPECT_EQ(o.out, "") << c.slot;
        EXPECT_EQ(o.err, c.err) << c.slot;
    }
    EXPECT_EQ(entries("data"), before);  // the empty file stays, nothing is created
}

TEST_F(Commands, ExportHasOneLinePerVehicle) {
    struct Case {
        const char* what;
        const char* content;  // of the slot's file
        const char* line;     // exported after "N,", or "" for none
    };
    // Shares are rounded to whole percents and costs to cents, halves upwards: 1 / 8 gives 13, 1 /
    // 200 gives 0.01. A share that rounds to 0, such as 1 / 300, is left blank, and so are both
    // ratios when the total miles are zero or negative. The total miles are taken as stored, not
    // added up: "sum beyond int32" has no business or personal miles but a total of 1. Its
    // expenses, 2147483647 twice plus 2, need more than 32 bits.
    const Case cases[] = {
        {"blue van", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n",
         "Blue van,1234,56,789,2079,4500,1200,5700,35200,79,0.36"},
        {"empty slot", "", ""},
        {"comma in the name", "\"Van, blue\",1,2,3,10,30,100,40\r\n", "\"Van, blue\",1,2,3,6,10,30,40,100,25,0.15"},
        {"quotes in an unquoted name", "Van \"red\",100,0,0,1,7,8,8\r\n", "\"Van \"\"red\"\"\",100,0,0,100,1,7,8,8,13,12.50"},
        {"no miles", "\"Car\",100,0,0,0,0,500,0\r\n", "Car,100,0,0,100,0,0,0,500,,"},
        {"negative totals", "\"Car\",-500,20,-30,-10,60,900,50\r\n", "Car,-500,20,-30,-510,-10,60,50,900,-20,-10.20"},
        {"share below half a percent", "\"Car\",3,0,0,1,299,300,300\r\n", "Car,3,0,0,3,1,299,300,300,,0.01"},
        {"whole share, half a cent up", "\"Car\",1,0,0,200,0,0,200\r\n", "Car,1,0,0,1,200,0,200,0,100,0.01"},
        {"sum beyond int32", "\"Car\",2147483647,2147483647,2,0,0,0,1\r\n",
         "Car,2147483647,2147483647,2,4294967296,0,0,1,0,,4294967296.00"},
        {"negative total miles", "\"Car\",100,0,0,0,0,0,-5\r\n", "Car,100,0,0,100,0,0,-5,0,,"},
        {"accented name", "\"Caf\x82\",1,0,0,0,0,0,0\r\n", "Caf\u00E9,1,0,0,1,0,0,0,0,,"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so that nothing written for an earlier one can turn up in
        // the export.
        testing_support::ScopedTempDir fresh;
        // A good vehicle stands in slot 1 in each case, which shows that lines come in slot order
        // and that an odd or empty slot 4 leaves its neighbour's line alone.
        writeFile("VEH.001", kBlueVanLine);
        writeFile("VEH.004", c.content);
        // An empty data directory name means the current directory, where the two files were just
        // written.
        const Output o = run([](std::ostream& out, std::ostream& err) { return core::printExport("", out, err); });
        EXPECT_TRUE(o.done) << c.what;
        EXPECT_EQ(o.err, "") << c.what;
        std::string expected = kExportHeader + "1,Blue van,1234,56,789,2079,4500,1200,5700,35200,79,0.36\r\n";
        // An empty slot gets no line at all, not a line with blank fields.
        if (*c.line) expected += std::string("4,") + c.line + "\r\n";
        EXPECT_EQ(o.out, expected) << c.what;
    }
}

TEST_F(Commands, ExportOfNoVehiclesIsItsHeaderAndUnreadableSlotsFail) {
    Output o = run([](std::ostream& out, std::ostream& err) { return core::printExport(".", out, err); });
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.out, kExportHeader);
    EXPECT_TRUE(entries(".").empty());

    // An opening quote without its end, so the input runs out inside the name.
    writeFile("VEH.002", "\"Half");
    writeFile("VEH.003", kBlueVanLine);
    o = run([](std::ostream& out, std::ostream& err) { return core::printExport(".", out, err); });
    // One unreadable slot makes the whole export fail, yet slot 3 after it is still written. A
    // caller therefore has to look at the result and not just at whether there is output.
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.out, kExportHeader + "3,Blue van,1234,56,789,2079,4500,1200,5700,35200,79,0.36\r\n");
    EXPECT_EQ(o.err, "pxm: Input past end of file: VEH.002\n");
}

TEST_F(Commands, ExportOfAClosedYearIsTheYearAsItEnded) {
    // Times are turned into dates by the local time zone; fixing it to UTC keeps both moments
    // below on the days their comments give, wherever the tests run.
    testing_support::ScopedTimeZone zone{"UTC0"};
    constexpr std::time_t kIn2025 = 1752580800;   // 2025-07-15 12:00 UTC
    constexpr std::time_t kClosing = 1767614400;  // 2026-01-05 12:00 UTC
    const core::VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    const core::VehicleRecord car{"Car", 10, 0, 0, 80, 20, 100, 100};
    core::writeRecord("VEH.001", van);
    // Each record is written together with the history row that adds it, dated within 2025, so
    // that the vehicles and the history agree when the year is closed.
    core::appendHistory("history.csv", core::vehicleRow(core::HistoryEvent::Added, "VEH.001", van, kIn2025));
    core::writeRecord("VEH.003", car);
    core::appendHistory("history.csv", core::vehicleRow(core::HistoryEvent::Added, "VEH.003", car, kIn2025 + 60));
    std::ostringstream told, refused;
    // An assertion that stops the test, because the export below reads the directory "2025" that
    // closing the year makes. The refusal text is printed if it fails.
    ASSERT_TRUE(core::closeYear(".", 2025, {2026, 1, 5}, kClosing, told, refused)) << refused.str();

    // The archive, read-only with its mark and sums, holds the year's totals;
    // the live directory starts the new year from the odometers.
    Output o = run([](std::ostream& out, std::ostream& err) { return core::printExport("2025", out, err); });
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, kExportHeader + "1,Blue van,1234,56,789,2079,4500,1200,5700,35200,79,0.36\r\n"
                                     "3,Car,10,0,0,10,80,20,100,100,80,0.10\r\n");
    // Expenses and miles start again from 0 while the odometers stay at 35200 and 100. With 0
    // total miles, the share and the cost per mile are blank. The vehicles keep their slots, 1 and
    // 3.
    o = run([](std::ostream& out, std::ostream& err) { return core::printExport(".", out, err); });
    EXPECT_EQ(o.out, kExportHeader + "1,Blue van,0,0,0,0,0,0,0,35200,,\r\n3,Car,0,0,0,0,0,0,0,100,,\r\n");
}

class HistoryCommand : public Commands {
protected:
    // Built with the fixture, so the zone is already in force when SetUp stamps its rows.
    testing_support::ScopedTimeZone zone{"UTC0"};
    void SetUp() override {
        const core::VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
        // Each record is the state after one save, and the row is the difference from the state
        // before: fuel 1234 to 1259 is +25, maintenance 56 to 50 is -6. The next one adds 100 to
        // the business miles, the odometer and the total together.
        const core::VehicleRecord fueled{"Blue van", 1259, 50, 789, 4500, 1200, 35200, 5700};
        const core::VehicleRecord driven{"Blue van", 1259, 50, 789, 4600, 1200, 35300, 5800};
        // A comma and quotes in the name make the CSV quoting matter, and a negative amount shows
        // that the sign is kept.
        const core::VehicleRecord car{"Car, \"red\"", -5, 0, 0, 0, 0, 0, 0};
        using core::HistoryEvent;
        const std::time_t when = 1772888709;  // 2026-03-07 13:05:09 UTC
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.001", van, when));
        core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Expenses, "VEH.001", van, fueled, when + 60));
        core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Mileage, "VEH.001", fueled, driven, when + 120));
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.002", car, when + 180));
        // A crash cut the last line short.
        std::string text = testing_support::readFile("history.csv");
        // The piece is the first 50 bytes of the first save, without a line end. It begins like a
        // good line of slot 1, so a reader that accepted it would show an extra save in the
        // expectations for that slot.
        writeFile("history.csv", text + text.substr(text.find("\r\n") + 2, 50));
    }
    // Line n of history.csv, from 0, without its last field, the chain,
    // which --history --csv leaves out.
    std::string line(size_t n) {
        std::string text = testing_support::readFile("history.csv");
        size_t start = 0;
        // Skips n line ends. The file must have more than n complete lines: past the last one,
        // find returns npos, and adding 2 wraps round to 1.
        for (size_t i = 0; i < n; ++i) start = text.find("\r\n", start) + 2;
        const size_t end = text.find("\r\n", start);
        // Searching backwards from the line end finds the comma before the chain, whatever commas
        // a quoted name holds. In the header this drops the chain's title in the same way.
        return text.substr(start, text.rfind(',', end) - start) + "\r\n";
    }
};

TEST_F(HistoryCommand, CsvOfAllOrOneSlot) {
    struct Case {
        std::optional<int> slot;
        std::vector<size_t> lines;  // of history.csv
    };
    // The header is printed in each case, even for slot 5, which has no saves. The torn piece is
    // in none of them.
    const Case cases[] = {{std::nullopt, {0, 1, 2, 3, 4}}, {1, {0, 1, 2, 3}}, {2, {0, 4}}, {5, {0}}};
    for (const Case& c : cases) {
        const Output o = run([&](std::ostream& out, std::ostream& err) {
            return core::printHistory(".", c.slot, core::ListingLayout::Csv, out, err);
        });
        std::string expected;
        for (size_t n : c.lines) expected += line(n);
        EXPECT_TRUE(o.done);
        EXPECT_EQ(o.out, expected) << c.slot.value_or(0);
    }
}

// A line is listed as csvLine writes its fields whatever quoting it stands
// in: one quoted by hand where nothing needs it, or with a quote left bare,
// comes out as pxm would have written it; lines of other shapes not at all.
TEST_F(Commands, CsvListsEachLineAsCsvLineWritesIt) {
    // All fields start out empty and the row has no chain field; the first case below appends one
    // by hand.
    core::CsvRecord row(core::kHistoryColumns);
    row[core::kTime] = "2026-03-07T13:05:09+00:00";
    row[core::kSlot] = "2";
    row[core::kVehicle] = "Van, \"red\"";
    row[core::kEvent] = "expenses";
    row[core::kFuel] = "12";
    const std::string plain = core::csvLine(row);
    core::CsvRecord bare = row;
    bare[core::kVehicle] = "12\" wheels";
    struct Case {
        const char* what;
        std::string line;
        std::string listed;
    };
    // Lines are accepted with or without a chain and with LF or CRLF, but are listed without the
    // chain and with CRLF. In the first case, the last two characters of `plain`, its line end,
    // are removed to make room for the chain.
    const Case cases[] = {
        {"as pxm writes it, with its chain", plain.substr(0, plain.size() - 2) + ",abc\r\n", plain},
        {"every field quoted", "\"2026-03-07T13:05:09+00:00\",\"2\",\"Van, \"\"red\"\"\",\"expenses\",,,,,,,,\"12\",,,,,,\r\n",
         plain},
        {"a bare quote", "2026-03-07T13:05:09+00:00,2,12\" wheels,expenses,,,,,,,,12,,,,,,\n", core::csvLine(bare)},
        {"a slot out of range", "2026-03-07T13:05:09+00:00,7,Van,expenses,,,,,,,,12,,,,,,\r\n", ""},
        {"too few fields", "2026-03-07T13:05:09+00:00,2,Van,expenses\r\n", ""},
    };
    for (const Case& c : cases) {
        // The file gets the header with the chain column, while the listing is expected to show
        // the one without it.
        writeFile("history.csv", core::csvLine(core::chainedHistoryHeader()) + c.line);
        // The good rows are all of slot 2, so listing all slots and listing slot 2 must give the
        // same text.
        for (const std::optional<int> slot : {std::optional<int>(), std::optional<int>(2)}) {
            const Output o = run([&](std::ostream& out, std::ostream& err) {
                return core::printHistory(".", slot, core::ListingLayout::Csv, out, err);
            });
            EXPECT_EQ(o.out, core::csvLine(core::historyHeader()) + c.listed) << c.what;
        }
    }
}

TEST_F(HistoryCommand, TableForAPersonSaysWhatEachSaveChanged) {
    struct Case {
        std::optional<int> slot;
        std::string table;
    };
    // Fixed columns for 80 characters; a change too long for its column goes
    // on below it, broken after a comma.
    const std::string header = "time              slot  vehicle          event     change\n";
    // The change column starts at 51, which leaves 29 characters of the 80. "fuel 1234, maint.
    // 56," takes 21 and " misc. 789," would make 32, so it moves down a line. An added vehicle
    // shows its totals; later saves show signed differences, and the odometer both readings.
    const std::string van =
        "2026-03-07 13:05     1  Blue van         added     fuel 1234, maint. 56,\n"
        "                                                   misc. 789, business 4500 mi,\n"
        "                                                   personal 1200 mi,\n"
        "                                                   odometer 35200\n"
        "2026-03-07 13:06     1  Blue van         expenses  fuel +25, maint. -6\n"
        "2026-03-07 13:07     1  Blue van         mileage   odometer 35200 to 35300,\n"
        "                                                   business +100 mi\n";
    // The second line fills the width exactly: two parts of 14 characters and a blank make 29. The
    // name appears with its plain quotes, without the CSV doubling.
    const std::string car =
        "2026-03-07 13:08     2  Car, \"red\"       added     fuel -5, maint. 0, misc. 0,\n"
        "                                                   business 0 mi, personal 0 mi,\n"
        "                                                   odometer 0\n";
    // A slot without saves gets a sentence instead of a bare header, and that still counts as
    // success.
    const Case cases[] = {
        {std::nullopt, header + van + car},
        {2, header + car},
        {4, "No saves recorded in history.csv for slot 4.\n"},
    };
    for (const Case& c : cases) {
        const Output o = run([&](std::ostream& out, std::ostream& err) {
            return core::printHistory(".", c.slot, core::ListingLayout::Table, out, err);
        });
        EXPECT_TRUE(o.done);
        EXPECT_EQ(o.out, c.table) << c.slot.value_or(0);
    }
}

// Characters of a line of UTF-8 text.
size_t charactersOf(const std::string& line) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. For é, 0xC3 counts and
    // 0xA9 does not, so two bytes make one character.
    return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A history.csv of one save of `vehicle`, and the table made of it.
std::string tableOfOneSave(const char* slot, const char* vehicle, const char* event,
                           const std::function<void(core::CsvRecord&)>& amounts = {}) {
    core::CsvRecord row(core::kHistoryColumns);
    row[core::kTime] = "2026-03-07T13:05:09+00:00";
    row[core::kSlot] = slot;
    row[core::kVehicle] = vehicle;
    row[core::kEvent] = event;
    // The default is an empty std::function, which tests false; calling it would throw.
    if (amounts) amounts(row);
    // The file holds the row alone, without a header, so its first line must be read as a save
    // too.
    writeFile("history.csv", core::csvLine(row));
    return run([](std::ostream& out, std::ostream& err) {
               return core::printHistory(".", std::nullopt, core::ListingLayout::Table, out, err);
           }).out;
}

TEST_F(Commands, TableLinesFitEightyColumnsWhateverTheNames) {
    struct Case {
        const char* vehicle;   // as history.csv holds it
        const char* odometer;  // the total the added line shows
        std::vector<std::string> shown;  // the vehicle column, line by line
    };
    // The vehicle column is 15 characters wide, which "Fifteen chars!!" fills exactly. "A name
    // typed into" would need 17, so it breaks at the blank. "by hand, far" would fit with 12, but
    // the break after the comma is preferred.
    const Case cases[] = {
        {"Fifteen chars!!", "35200", {"Fifteen chars!!"}},
        {"A name typed into the file by hand, far too long", "1",
         {"A name typed", "into the file", "by hand,", "far too long"}},
        {"Café Crème Brûlée Van", "2", {"Café Crème", "Brûlée Van"}},           // cut between characters
        {"Kraftfahrzeugzulassung", "3", {"Kraftfahrzeugzu", "lassung"}},       // no blank: cut at the width
    };
    for (const Case& c : cases) {
        const std::string table = tableOfOneSave("3", c.vehicle, "added", [&](core::CsvRecord& row) {
            // Nine digits in each amount make the change column wrap over several lines, so that
            // the limit of 80 is tried there as well as in the names.
            for (size_t column : {core::kFuel, core::kMaintenance, core::kMisc, core::kBusinessMiles,
                                  core::kPersonalMiles, core::kTotalMiles})
                row[column] = "123456789";
            row[core::kOdometer] = c.odometer;
        });
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(table.substr(start, end - start));
        // Has to stop the test, since the loop below indexes the lines; the one extra is the
        // table's header.
        ASSERT_GE(lines.size(), c.shown.size() + 1) << table;
        for (const std::string& line : lines) EXPECT_LE(charactersOf(line), 80u) << line;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const std::string& line = lines[i + 1];
            const size_t at = line.find(c.shown[i]);
            // The time takes 16 characters, the slot 4, and two blanks follow each: 16 + 2 + 4 + 2
            // = 24. All before it is ASCII, so the byte position is also the column.
            EXPECT_EQ(at, 24u) << c.vehicle << ", line " << i << ": " << line;
            // A blank or the line end must follow the piece; otherwise a line that was cut too
            // late would pass, as it contains the piece as well. The first test keeps npos out of
            // the sums after it.
            EXPECT_TRUE(at == std::string::npos || line.size() == at + c.shown[i].size() ||
                        line[at + c.shown[i].size()] == ' ')
                << line;
        }
        EXPECT_NE(table.find("odometer " + std::string(c.odometer) + "\n"), std::string::npos) << table;
    }
}

TEST_F(Commands, TableSendsNoControlCharactersToTheTerminal) {
    struct Case {
        const char* vehicle;  // as history.csv holds it
        const char* shown;
    };
    // Some literals are split before "2J" because a hex escape takes in all the hex digits that
    // follow, and the 2 would become part of it.
    const Case cases[] = {
        {"Van\x1b]0;x\x07", "$'Van\\e]0;x\\a'"},              // ESC and BEL quoted
        {"Van\xc2\x9b" "2J", "$'Van\\xC2\\x9B2J'"},             // the C1 control CSI
        {"Van\x9b" "2J", "$'Van\\x9B2J'"},                     // a lone byte that is not UTF-8
        {"Caf\xc3\xa9 \xe2\x82\xac", "Caf\u00e9 \u20ac"},   // UTF-8 stays
        {"Cut\xe2\x82", "$'Cut\\xE2\\x82'"},                  // a character cut short
    };
    for (const Case& c : cases) {
        const std::string table = tableOfOneSave("1", c.vehicle, "deleted");
        const std::string row = table.substr(table.find('\n') + 1);
        // The stamp says +00:00 and no time zone is set in this test, so 13:05 is expected as
        // written, not converted to local time.
        EXPECT_TRUE(row.starts_with("2026-03-07 13:05     1  ")) << row;
        // The event stays on the row's first line even when the name goes on below. A deletion has
        // no change to show, and its line must end without padding.
        EXPECT_EQ(row.substr(row.find("  deleted"), 10), "  deleted\n") << row;
        // The vehicle column, its pieces put together again (a quoted name
        // may be too long for the column).
        std::string vehicle;
        for (size_t start = 0, end; (end = row.find('\n', start)) != std::string::npos; start = end + 1) {
            // Cuts the 15 bytes of the vehicle column out of each line. "$'Van\xC2\x9B2J'" is 16
            // characters long, so its closing quote stands alone on the second line.
            std::string piece = row.substr(start, end - start).substr(24, 15);
            // Removes the column's padding. For a piece of blanks alone, npos + 1 is 0 and the
            // whole piece goes.
            piece.erase(piece.find_last_not_of(' ') + 1);
            vehicle += piece;
        }
        EXPECT_EQ(vehicle, c.shown) << row;
    }
}

// CSV on a terminal has the control characters of its fields quoted; to a
// file or a pipe it is history.csv's bytes.
TEST_F(Commands, CsvIsQuotedOnATerminalOnly) {
    core::CsvRecord row(core::kHistoryColumns);
    // The time holds an escape sequence too, so quoting the vehicle's name alone would not be
    // enough.
    row[core::kTime] = "2026-03-07T13:05:09+00:00\x1b[2J";
    row[core::kSlot] = "1";
    row[core::kVehicle] = "Van\x1b]0;x\x07, \"red\"";
    row[core::kEvent] = "deleted";
    writeFile("history.csv", core::csvLine(core::historyHeader()) + core::csvLine(row));
    auto csv = [](core::ListingLayout layout) {
        return run([&](std::ostream& out, std::ostream& err) {
            return core::printHistory(".", std::nullopt, layout, out, err);
        }).out;
    };
    // The file was written with the header without a chain and by csvLine, so the listing can be
    // compared with it byte for byte.
    EXPECT_EQ(csv(core::ListingLayout::Csv), testing_support::readFile("history.csv"));
    core::CsvRecord quoted = row;
    quoted[core::kTime] = "$'2026-03-07T13:05:09+00:00\\e[2J'";
    // The terminal quoting is applied to the field first and csvLine then quotes the result,
    // doubling the quotes around red. The other order would give different text.
    quoted[core::kVehicle] = "$'Van\\e]0;x\\a, \"red\"'";
    EXPECT_EQ(csv(core::ListingLayout::CsvOnTerminal), core::csvLine(core::historyHeader()) + core::csvLine(quoted));
}

TEST_F(Commands, HistoryWithoutSavesAndUnreadableHistory) {
    // An existing directory without a history.csv is no failure: the table becomes a sentence and
    // the CSV its header, and the file is not created.
    Output o = run([](std::ostream& out, std::ostream& err) {
        return core::printHistory(".", std::nullopt, core::ListingLayout::Table, out, err);
    });
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.out, "No saves recorded in history.csv.\n");
    o = run([](std::ostream& out, std::ostream& err) { return core::printHistory("", 3, core::ListingLayout::Csv, out, err); });
    EXPECT_EQ(o.out, core::csvLine(core::historyHeader()));
    EXPECT_TRUE(entries(".").empty());

    // Neither a directory nor a FIFO in its place is read (a FIFO would hang).
    std::filesystem::create_directory("folder");
    std::filesystem::create_directory("folder/history.csv");
    std::filesystem::create_directory("fifo");
    ASSERT_EQ(::mkfifo("fifo/history.csv", 0600), 0);
    for (const char* dataDir : {"folder", "fifo"}) {
        o = run([&](std::ostream& out, std::ostream& err) {
            return core::printHistory(dataDir, 3, core::ListingLayout::Csv, out, err);
        });
        EXPECT_FALSE(o.done) << dataDir;
        EXPECT_EQ(o.out, "") << dataDir;
        EXPECT_EQ(o.err, "pxm: Path/File access error: " + std::string(dataDir) + "/history.csv\n");
    }
}

TEST_F(Commands, AMissingDataDirectoryIsAFailureForEach) {
    writeFile("plain", "");
    struct Case {
        const char* dataDir;
        const char* err;
    };
    const Case cases[] = {
        {"nowhere", "pxm: nowhere: No such file or directory\n"},
        {"plain", "pxm: plain: not a directory\n"},
    };
    for (const Case& c : cases) {
        const std::string dir = c.dataDir;
        // One array type for three different lambdas. They hold `dir` by reference, which outlives
        // them within the loop, and their int result becomes the bool in Output.
        const std::function<int(std::ostream&, std::ostream&)> commands[] = {
            [&](std::ostream& out, std::ostream& err) { return core::printSummary(dir, 1, kDate, out, err); },
            [&](std::ostream& out, std::ostream& err) { return core::printExport(dir, out, err); },
            [&](std::ostream& out, std::ostream& err) {
                return core::printHistory(dir, std::nullopt, core::ListingLayout::Csv, out, err);
            },
        };
        for (const auto& command : commands) {
            const Output o = run(command);
            // A directory that is missing, or is a plain file, fails for all three commands with
            // the same message and no output, not even a header, unlike an existing but empty one.
            EXPECT_FALSE(o.done) << c.dataDir;
            EXPECT_EQ(o.out, "") << c.dataDir;
            EXPECT_EQ(o.err, c.err);
        }
    }
}

}  // namespace

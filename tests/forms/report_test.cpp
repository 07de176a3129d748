// The printed summary: its 47 lines, and the command's checks before it
// sends them as one job.
#include "forms/report.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sstream>

#include "core/history/history.h"
#include "core/history/summary.h"
#include "core/vehicles/data_file.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using testing_support::kBlueVan;
using testing_support::kBlueVanLine;
using testing_support::writeFile;

// The command's tests compare printed jobs with reports built for this date, so it has to stay
// equal to the day the harness gives the command.
const core::CalendarDate kDate{2026, 3, 7};  // the harness's clock's

// Blanks before column `n` (counted from 1), then `text`.
std::string at(int n, const std::string& text) { return std::string(static_cast<size_t>(n - 1), ' ') + text; }

// The report's lines, numbered from 1; element 0 stays empty.
std::vector<std::string> reportLines(const core::VehicleRecord& record, core::CalendarDate date = kDate) {
    const std::string report = forms::summaryReport(record, date);
    std::vector<std::string> lines{""};
    size_t start = 0;
    // Splits at the CR LF pair only, so a lone CR or LF stays inside its line for the caller to
    // find. Text after the last pair is not stored; the check below reports it.
    for (size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(report.substr(start, end - start));
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(start, report.size()) << "text after the last CR LF";
    return lines;
}

TEST(SummaryReport, FortySevenLinesEachEndedByCrLf) {
    const std::string report = forms::summaryReport(kBlueVan, kDate);
    EXPECT_EQ(report.find('\f'), std::string::npos);
    const std::vector<std::string> lines = reportLines(kBlueVan);
    // 47 lines plus the empty element 0. Fatal on a mismatch, since the code below indexes up to
    // lines[47].
    ASSERT_EQ(lines.size(), 48u);
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;

    const std::string rule(59, '_');
    // Keyed by line number; a line missing here must be completely empty, without even blanks. The
    // derived figures for the Blue van: 1234 + 56 + 789 = 2079, and 4500 of 5700 miles is 78.9,
    // shown as 79%.
    const std::map<int, std::string> filled = {
        {7, at(36, "Blue van")},
        {11, at(24, "Date:03-07-2026")},
        {15, at(24, "EXPENSE RECORD")},
        {16, at(15, rule)},
        {18, at(24, "Current Fuel total  =   $1234.00")},
        {19, at(24, "Current Maint.total =     $56.00")},
        {20, at(24, "Current Misc. total =    $789.00")},
        {23, at(24, "Expense total =         $2079.00")},
        {33, at(24, "MILEAGE RECORD")},
        {34, at(15, rule)},
        {36, at(24, "Current Vehicle Mileage =  35200 ")},
        {39, at(15, "Mileage Totals: ")},
        {41, at(24, "To Date Business Miles   =           4500 ")},
        {43, at(24, "To Date Personal Miles   =           1200 ")},
        {45, at(24, "Total mileage recorded this year  =  5700 ")},
        {47, at(24, "Percent Business of year Total =     79%")},
    };
    for (int n = 1; n <= 47; ++n) {
        auto it = filled.find(n);
        EXPECT_EQ(lines[static_cast<size_t>(n)], it == filled.end() ? "" : it->second) << "line " << n;
    }
    // The fields' columns: money 46-55, plain numbers' sign at 50 and 60, percent 61-62.
    EXPECT_EQ(lines[18].size(), 55u);
    // find() counts from 0, so offset 50 is column 51: the first digit comes right after the sign
    // column, which is blank for a positive number.
    EXPECT_EQ(lines[36].find("35200"), 50u);
    EXPECT_EQ(lines[41].find("4500"), 60u);
    EXPECT_EQ(lines[47].size(), 63u);
}

// The expected fields are ten characters wide, right-aligned with the $ against the first digit.
// An amount that needs more gets a leading % and runs past column 55 instead of being cut: 999999
// just fills the field, 1234567 does not fit.
struct MoneyCase {
    const char* name;
    int32_t fuel, maint, misc;
    std::string fuelField, totalField;
};

// The fuel line shows its integer exactly, while the total passes through single precision.
// 16777217 is 2^24 + 1, which a float cannot hold, so the same amount reads 16777216 as a total.
// INT32_MAX + 1 is expected to wrap to -2147483648 before it is shown.
TEST(SummaryReport, MoneyFields) {
    const MoneyCase cases[] = {
        {"small totals", 1234, 0, 66, "  $1234.00", "  $1300.00"},
        {"zero", 0, 0, 0, "     $0.00", "     $0.00"},
        {"negative", -5, 0, 0, "    -$5.00", "    -$5.00"},
        {"six digits fit", 999999, 0, 0, "$999999.00", "$999999.00"},
        {"seven digits overflow", 1234567, 0, 0, "%$1234567.00", "%$1234567.00"},
        {"sum held in single precision", 16777217, 0, 0, "%$16777217.00", "%$16777216.00"},
        {"sum wraps around", INT32_MAX, 1, 0, "%$2147483647.00", "%-$2147483648.00"},
    };
    for (const MoneyCase& c : cases) {
        core::VehicleRecord r = kBlueVan;
        r.fuelTotal = c.fuel;
        r.maintenanceTotal = c.maint;
        r.miscTotal = c.misc;
        const std::vector<std::string> lines = reportLines(r);
        // Both labels are padded to 22 characters from column 24, so either field starts at column
        // 46.
        EXPECT_EQ(lines[18], at(24, "Current Fuel total  = " + c.fuelField)) << c.name;
        EXPECT_EQ(lines[23], at(24, "Expense total =       " + c.totalField)) << c.name;
    }
}

// `ending` is the number in its two-character field plus the percent sign. A number too wide for
// the field gets a leading %, as 100 and -13 do.
struct PercentCase {
    int32_t businessMiles, totalMiles;
    const char* ending;
};

// Halves round away from zero: 1 of 8 is 12.5 and gives 13, -1 of 8 gives -13. A total of zero or
// less gives 0 without dividing, so 5 of -10 is 0 and not -50.
TEST(SummaryReport, BusinessPercent) {
    const PercentCase cases[] = {
        {1234, 5000, "25%"}, {700, 700, "%100%"}, {0, 5000, " 0%"}, {1234, 0, " 0%"},
        {1, 8, "13%"},       {5, -10, " 0%"},     {-1, 8, "%-13%"}, {-1, 20, "-5%"}, {1, 3, "33%"},
    };
    for (const PercentCase& c : cases) {
        core::VehicleRecord r = kBlueVan;
        r.businessMiles = c.businessMiles;
        r.totalMiles = c.totalMiles;
        EXPECT_EQ(reportLines(r)[47], at(24, "Percent Business of year Total =     " + std::string(c.ending)))
            << c.businessMiles << " of " << c.totalMiles;
    }
}

// The name is printed as stored, with its leading blank and comma. A minus sign takes the column
// left blank for positive numbers, so the digits do not move, and INT32_MIN must come out in full.
TEST(SummaryReport, NameDateAndSignedMileage) {
    core::VehicleRecord r = kBlueVan;
    r.name = " Van, blue";
    r.odometer = -5;
    r.personalMiles = INT32_MIN;
    const std::vector<std::string> lines = reportLines(r, {1999, 12, 1});
    EXPECT_EQ(lines[7], at(36, " Van, blue"));
    EXPECT_EQ(lines[11], at(24, "Date:12-01-1999"));
    EXPECT_EQ(lines[36], at(24, "Current Vehicle Mileage = -5 "));
    EXPECT_EQ(lines[43], at(24, "To Date Personal Miles   =          -2147483648 "));
}

using Box = testing_support::BoxSeen;
using testing_support::okBox;

// These texts are compared exactly, blanks included. The notice comes first in each run; one of
// the other two follows when the command stops there.
const Box kNotice = okBox("Be sure printer is ready and a file is loaded");
const Box kNotReady = okBox(" Printer is not Ready - Check and try again.  ");
const Box kNoVehicle = okBox("No vehicle loaded, load vehicle first.");

// The command with a toolkit, a fake printer and a current directory of
// its own.
struct PrintCommand : ::testing::Test {
    // Must stay the first member: the references below bind to parts of it, and members are
    // initialised in order of declaration.
    testing_support::FormsHarness h;
    toolkit::Desktop& tk = h.tk;
    testing_support::ScriptedSource& source = h.source;
    testing_support::CountingBell& bell = h.bell;
    testing_support::FakePrinter& printer = h.printer;
    core::ProgramState& state = h.state;

    PrintCommand() {
        state.dataFile = "VEH.002";
        // The fuel total of 1 is the marker the tests use: it is still 1 if the command stopped
        // before reading the file, and 1234 once the Blue van's line was read.
        state.vehicle = {"Blue van", 1, 2, 3, 4, 5, 6, 7};  // differs from the file
    }
    // Runs the command, answering `boxes` message boxes with Enter.
    void run(int boxes) {
        // The keys are queued before the command starts, so `boxes` has to cover each message box
        // the test expects: one for the notice, two when a refusal follows.
        source.type(std::string(static_cast<size_t>(boxes), '\r'));
        forms::printSummaryCommand(h.env);
    }
};

TEST_F(PrintCommand, PrintsWhatTheFileHolds) {
    writeFile("VEH.002", kBlueVanLine);
    run(1);
    EXPECT_EQ(source.boxes, std::vector<Box>{kNotice});
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].text, forms::summaryReport(kBlueVan, kDate));
    EXPECT_EQ(printer.jobs[0].name, "pxm summary: Blue van");
    // The record in memory was replaced by the file's, so the job shows the stored figures and not
    // the fixture's 1 to 7.
    EXPECT_EQ(state.vehicle, kBlueVan);
    EXPECT_EQ(bell.count, 0);
    EXPECT_EQ(printer.readyCalls, 1);
}

TEST_F(PrintCommand, PrinterNotReadyStopsBeforeTheNameIsLookedAt) {
    printer.isReady = false;
    // "None" would bring up the no-vehicle box if the name were checked first; getting the
    // not-ready box for both names proves the order.
    for (const char* name : {"Blue van", "None"}) {
        source.boxes.clear();
        bell.count = 0;
        state.vehicle.name = name;
        run(2);  // VEH.002 is missing: a read would fail
        EXPECT_EQ(source.boxes, (std::vector<Box>{kNotice, kNotReady})) << name;
        EXPECT_EQ(bell.count, 3) << name;
    }
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_EQ(state.vehicle.fuelTotal, 1);
}

TEST_F(PrintCommand, NoVehicleLoaded) {
    // The file is there and readable, so an unwanted read would succeed and show up as a changed
    // fuel total.
    writeFile("VEH.002", kBlueVanLine);
    // The word is matched in any mix of cases, and an empty name counts as no vehicle too.
    for (const char* name : {"none", "None", "NONE", "nOnE", ""}) {
        source.boxes.clear();
        bell.count = 0;
        state.vehicle.name = name;
        run(2);
        EXPECT_EQ(source.boxes, (std::vector<Box>{kNotice, kNoVehicle})) << '"' << name << '"';
        EXPECT_EQ(bell.count, 1) << '"' << name << '"';
        EXPECT_EQ(state.vehicle.fuelTotal, 1) << "the file is not read";
    }
    EXPECT_TRUE(printer.jobs.empty());

    state.vehicle.name = "None2";  // only the whole name counts
    run(1);
    EXPECT_EQ(printer.jobs.size(), 1u);
}

TEST_F(PrintCommand, JobThatCannotBeSentAnswersNotReady) {
    writeFile("VEH.002", kBlueVanLine);
    // The printer still reports ready, so the command gets past its first check, reads the file
    // and fails only on sending. That is why the vehicle in memory is already the file's at the
    // end.
    printer.acceptsJobs = false;
    run(2);
    EXPECT_EQ(source.boxes, (std::vector<Box>{kNotice, kNotReady}));
    EXPECT_EQ(bell.count, 3);
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_EQ(state.vehicle, kBlueVan);
}

TEST_F(PrintCommand, UnreadableFileIsNotCaught) {
    // One Enter is enough: the notice is answered, then the read throws and the exception passes
    // through the command to its caller.
    EXPECT_THROW(run(1), core::DataFileError);  // VEH.002 is missing
    EXPECT_TRUE(printer.jobs.empty());
}

// The command line's --summary shows the very lines the print job sends.
TEST_F(PrintCommand, CommandLineSummaryIsThePrintedJob) {
    // Lines where two separate readers or formatters could part: a comma inside the quotes,
    // negative numbers, totals too wide for their fields, fractions and an exponent.
    const char* files[] = {
        "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n",
        "\"Van, blue\",-5,0,1234567,-10,60,-1,50\r\n",
        "\"Car\",1234.56,2.5,3.5,0,0,12345678,1.234568E+07\r\n",
    };
    for (const char* file : files) {
        writeFile("VEH.002", file);
        printer.jobs.clear();
        run(1);
        ASSERT_EQ(printer.jobs.size(), 1u) << file;
        std::string printed = printer.jobs[0].text;
        // The command line ends its lines with LF alone, so the job's CR LF pairs are reduced
        // before comparing. Each replacement removes one pair, which ends the loop.
        for (size_t at; (at = printed.find("\r\n")) != std::string::npos;) printed.replace(at, 2, "\n");
        std::ostringstream out, err;
        EXPECT_TRUE(core::printSummary(".", 2, kDate, out, err)) << file;
        EXPECT_EQ(out.str(), printed) << file;
        EXPECT_EQ(err.str(), "") << file;
    }
}

// With a history beside the file, line 13 (otherwise blank) holds its
// latest chain value, the first 16 digits: to be kept on paper, for
// --verify --anchor. The other 46 lines stay as they are.
TEST_F(PrintCommand, LineThirteenHoldsTheHistorysLatestChainValue) {
    writeFile("VEH.002", kBlueVanLine);
    const std::string chain =
        core::appendHistory("history.csv", core::vehicleRow(core::HistoryEvent::Added, "VEH.002", kBlueVan, 1772888709));
    run(1);
    ASSERT_EQ(printer.jobs.size(), 1u);
    const std::string plain = forms::summaryReport(kBlueVan, kDate);
    const std::string line13 = at(24, "History chain: " + chain.substr(0, 16));
    std::string expected = plain;
    size_t start = 0;
    for (int n = 1; n < 13; ++n) start = expected.find("\r\n", start) + 2;
    expected.insert(start, line13);
    EXPECT_EQ(printer.jobs[0].text, expected);
    std::ostringstream out, err;
    EXPECT_TRUE(core::printSummary(".", 2, kDate, out, err));
    EXPECT_EQ(out.str().substr(0, out.str().find("EXPENSE")), "\n\n\n\n\n\n" + at(36, "Blue van") + "\n\n\n\n" +
                                                                  at(24, "Date:03-07-2026") + "\n\n" + line13 + "\n\n" +
                                                                  std::string(23, ' '));
}

}  // namespace

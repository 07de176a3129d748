/*
 * Prints one vehicle's mileage log for one year as numbered pages. printMileageLog() reads the
 * vehicle, the trip log and the history, drops entries of other years, sums the rest and hands
 * blocks of lines to Pages, which breaks them into pages and writes them out. The sums use the
 * line that counts for each trip, while a trip's block shows the line first recorded and then its
 * corrections. The page closes with the last line of the trip log and its chain value.
 */
#include "core/trips/mileage_log.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/numbers/picture.h"
#include "core/numbers/statistics.h"
#include "core/text/cp437.h"
#include "core/text/terminal_text.h"
#include "core/text/text_wrap.h"
#include "core/text/utf8.h"
#include "core/trips/log_entries.h"
#include "core/trips/log_text.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

constexpr std::size_t kIndent = 7;  // where a trip's details start

// Counts characters, not bytes, so accented text lines up; a text already too wide is returned
// uncut.
std::string padLeft(const std::string& text, std::size_t width) {
    const std::size_t length = utf8Length(text);
    return length >= width ? text : std::string(width - length, ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width) {
    const std::size_t length = utf8Length(text);
    return length >= width ? text : text + std::string(width - length, ' ');
}

// The lines of `text` from column `indent` on, within the page's width.
std::vector<std::string> indented(const std::string& text, std::size_t indent = kIndent) {
    std::vector<std::string> lines;
    // The indent is taken off the width before wrapping, so that indented lines still fit the
    // page.
    for (const std::string& piece : wrapText(text, static_cast<std::size_t>(kLogPageWidth) - indent, WrapAt::Blanks))
        lines.push_back(std::string(indent, ' ') + piece);
    return lines;
}

// Pages of kLogPageLines lines: a running title and the columns' heads on
// top, the page number at the foot, a block of lines kept on one page
// where it fits.
class Pages {
public:
    Pages(std::string title, std::vector<std::string> heads, std::ostream& out)
        : title_(std::move(title)), heads_(std::move(heads)), out_(out) {}

    // A block that does not fit the rest of the page starts on a new one; one longer than a whole
    // page is then split line by line. used_ counts the title and heads as well as the lines
    // added.
    void add(const std::vector<std::string>& block) {
        const int room = kLogPageLines - 2;  // the foot and the blank above it
        if (used_ > 0 && used_ + static_cast<int>(block.size()) > room) endPage();
        for (const std::string& line : block) {
            // A page is opened when its first line arrives, so ending one page does not leave an
            // empty one behind.
            if (used_ == 0) startPage();
            if (used_ >= room) {
                endPage();
                startPage();
            }
            text_ += line;
            text_ += '\n';
            ++used_;
        }
    }

    // The columns' heads from here on, and on each later page.
    void heads(std::vector<std::string> lines) {
        // Added before heads_ changes: if this opens a new page, startPage() would otherwise print
        // the new heads on top and the block would repeat them.
        add(lines);
        heads_ = std::move(lines);
    }

    // Call once, after the last block: it closes the open page and writes the text still held.
    // With nothing added it still gives one page.
    void finish() {
        if (used_ > 0 || page_ == 0) {
            if (used_ == 0) startPage();
            endPage();
        }
        out_ << text_;
    }

private:
    void startPage() {
        if (page_ > 0) text_ += '\f';
        ++page_;
        used_ = 0;
        // The first page gets no running title or heads; the caller adds its own title there.
        if (page_ == 1) return;
        text_ += title_ + "\n\n";
        used_ += 2;
        for (const std::string& head : heads_) text_ += head + '\n';
        used_ += static_cast<int>(heads_.size());
    }

    void endPage() {
        // Fills up to the foot: on a page of 60 lines with 50 used, 9 line ends and the foot make
        // 60. As add() stops two lines short, at least one blank line stays above the foot.
        text_.append(static_cast<std::size_t>(kLogPageLines - 1 - used_), '\n');
        const std::string number = "page " + std::to_string(page_);
        // The title is padded so that the page number ends at the right margin.
        text_ += padRight(title_, static_cast<std::size_t>(kLogPageWidth) - number.size()) + number + '\n';
        used_ = 0;
        // Tested at a page's end, so long logs go out in pieces of whole pages instead of being
        // held in memory.
        if (text_.size() > (1 << 16)) {
            out_ << text_;
            text_.clear();
        }
    }

    std::string title_;
    std::vector<std::string> heads_;
    std::ostream& out_;
    std::string text_;
    // The page last started; 0 until the first line is added.
    int page_ = 0;
    // Lines on the open page; 0 means that no page is open.
    int used_ = 0;
};

std::string figuresLine(const std::string& number, const std::string& date, int64_t start, int64_t end, int64_t miles,
                        const std::string& kind, const std::string& marks) {
    // The number's 5 columns and 2 blanks make 7, the same as kIndent, so details start below the
    // date. A change of widths must also be made in the column heads set by printMileageLog().
    std::string line = padLeft(number, 5) + "  " + date + "  " + padLeft(std::to_string(start), 9) + "  " +
                       padLeft(std::to_string(end), 9) + "  " + padLeft(std::to_string(miles), 6) + "  " + kind;
    // The kind is filled to 8 columns only when marks follow: "commute" gets 1 blank, then the 2
    // between columns. min() keeps the subtraction from wrapping for a longer kind.
    if (!marks.empty()) line += std::string(8 - std::min<std::size_t>(8, kind.size()), ' ') + "  " + marks;
    return line;
}

std::vector<std::string> tripBlock(const TripLog& log, const LogEntry& e) {
    // The figures are those of the trip's own line, but entryMarks() judges the line that counts,
    // so a mark can reflect a correction listed further down.
    const CsvRecord first = log.fields(*e.trip);
    const TripFigures& t = e.trip->figures;
    std::vector<std::string> block = {figuresLine(std::to_string(t.number), first[kTripDate], t.start, t.end,
                                                  t.distance, first[kTripKind], entryMarks(e))};
    auto add = [&](const std::vector<std::string>& lines) { block.insert(block.end(), lines.begin(), lines.end()); };
    if (const std::string text = tripDetails(first); !text.empty()) add(indented(text));
    if (t.unlogged > 0)
        add(indented("a gap of " + std::to_string(t.unlogged) + " miles before it (odometer " +
                     std::to_string(t.found()) + "): unlogged, counted as personal"));
    // Each correction is compared with the line before it, not with the first one, so the changes
    // read as a chain.
    CsvRecord was = first;
    for (const TripLine* correction : log.corrections(*e.trip)) {
        const CsvRecord now = log.fields(*correction);
        std::string text = "corrected by line " + std::to_string(correction->figures.number) + ", recorded " +
                           terminalSafe(now[kTripRecorded].substr(0, 10)) + ": " + correctionChanges(was, now) +
                           "; reason: " + terminalSafe(now[kTripReason]);
        // correctionChanges() does not look at the gap, so a change of it is told here.
        if (now[kTripUnlogged] != was[kTripUnlogged])
            text += "; the gap before it now " + now[kTripUnlogged] + " miles";
        add(indented(text));
        was = now;
    }
    return block;
}

// Such an entry has no trip number, hence the "-", and its miles are the difference of the two
// odometer readings.
std::vector<std::string> totalsBlock(const LogEntry& e) {
    std::vector<std::string> block = {
        figuresLine("-", isoDate(e.date), e.odometerStart, e.odometerEnd, e.odometerEnd - e.odometerStart, "totals", "")};
    for (std::string& line : indented("miles recorded as totals without trips: business " + std::to_string(e.business) +
                                      ", personal " + std::to_string(e.personal)))
        block.push_back(std::move(line));
    return block;
}

struct YearFigures {
    int64_t business = 0, commute = 0, personal = 0, gaps = 0;  // from trips
    int64_t totalsBusiness = 0, totalsPersonal = 0;              // recorded as totals
    // Empty when the slot has no usable history line in the year; headerBlock() then shows the
    // vehicle's stored odometer instead.
    std::optional<int64_t> firstOdometer, lastOdometer;
    std::size_t otherYears = 0;
};

// The odometer at the slot's first and last history line of `year`.
void odometerOfYear(const std::string& historyFile, int slot, int year, YearFigures& y) {
    const std::string slotText = std::to_string(slot);
    const std::string yearText = std::to_string(year);
    OpenHistory(historyFile).forEachRow([&](const CsvRecord& row) {
        // The year is that of the row's time, whereas trips are chosen by their own date. Rows
        // without an odometer reading are passed over.
        if (row[kSlot] != slotText || row[kTime].compare(0, 4, yearText) != 0 || row[kOdometer].empty()) return;
        const bool moved = row[kEvent] == "mileage" || row[kEvent] == "trip";
        // For a mileage save or a trip the reading before the drive is taken, so that the miles of
        // the year's first record lie within the span.
        if (!y.firstOdometer) y.firstOdometer = amountOf(moved ? row[kOdometerStart] : row[kOdometer]);
        // Overwritten by each matching row, so the last one in file order stays.
        y.lastOdometer = amountOf(row[kOdometer]);
    });
}

std::vector<std::string> headerBlock(const VehicleRecord& v, const YearFigures& y) {
    const std::string first = y.firstOdometer ? std::to_string(*y.firstOdometer) : std::to_string(v.odometer);
    const std::string last = y.lastOdometer ? std::to_string(*y.lastOdometer) : std::to_string(v.odometer);
    // Worked out from the miles stored with the vehicle, not from the sums in `y`, so the figure
    // agrees with the statistics even where the log's sums differ.
    const float percent = businessPercent(v.businessMiles, singleSum(v.personalMiles, v.businessMiles));
    std::vector<std::string> lines = {
        "",
        "Odometer at the year's first record: " + first + "; at its last: " + last,
        "",
        "Miles from trips:      business " + std::to_string(y.business) + ", commute " + std::to_string(y.commute) +
            ", personal " + std::to_string(y.personal),
        "  of the personal miles, gaps between records (unlogged): " + std::to_string(y.gaps),
        "Miles recorded as totals without trips: business " + std::to_string(y.totalsBusiness) + ", personal " +
            std::to_string(y.totalsPersonal),
        "Business share of the year, as the statistics show it: " + formatPicture(percent, "###") + "%",
    };
    if (y.otherYears > 0)
        lines.push_back("Left out: " + std::to_string(y.otherYears) +
                        (y.otherYears == 1 ? " record dated in another year" : " records dated in other years") +
                        " (pxm --trips lists them)");
    lines.push_back("");
    return lines;
}

// Speaks of the whole trip log, not just the slot and year printed. The chain value is the last
// field of the last line and gets a line of its own.
std::vector<std::string> anchorBlock(const TripLog& log) {
    if (log.lines().empty()) return {"", "The trip log holds no trip lines."};
    const TripLine& last = log.lines().back();
    const std::size_t count = log.lines().size();
    return {"",
            "trips.csv ends with line " + std::to_string(last.lineNumber) + " (" + std::to_string(count) +
                (count == 1 ? " trip line" : " trip lines") + "), whose chain value is",
            log.fields(last).back()};
}

}  // namespace

bool printMileageLog(const std::string& dataDir, int slot, CalendarDate today, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    const std::string vehicleFile = inDirectory(dataDir, slotFileName(slot));
    const std::string historyFile = inDirectory(dataDir, kHistoryFileName);
    try {
        const std::optional<VehicleRecord> vehicle = storedVehicle(vehicleFile);
        if (!vehicle) {
            err << "pxm: " << vehicleFile << ": no vehicle stored (empty slot)\n";
            return false;
        }
        // A closed year, where there is one, is the year printed; without one the default gives no
        // year above 0 and today's year is used.
        const int closed = closedYearOf(dataDir.empty() ? "." : dataDir).value_or(ClosedYear{}).year;
        const int year = closed > 0 ? closed : today.year;
        const TripLog log(inDirectory(dataDir, kTripsFileName));
        std::vector<LogEntry> entries = logEntries(log, historyFile, slot);
        YearFigures y;
        // Goes by the date that counts, so a correction can move a trip into or out of the year.
        // What is dropped is counted for the header.
        std::erase_if(entries, [&](const LogEntry& e) {
            if (e.date.year == year) return false;
            ++y.otherYears;
            return true;
        });
        for (const LogEntry& e : entries) {
            // No trip means miles recorded as totals; they have no counting line and are summed
            // apart.
            if (e.trip == nullptr) {
                y.totalsBusiness += e.business;
                y.totalsPersonal += e.personal;
                continue;
            }
            const TripFigures& t = e.counting->figures;
            if (t.kind == TripKind::Business) y.business += t.distance;
            if (t.kind == TripKind::Commute) y.commute += t.distance;
            // Commute miles have their own sum, so they are taken off what personal() gives: if
            // that is 17 for a commute of 12, commute grows by 12 and personal by 5.
            y.personal += t.personal() - (t.kind == TripKind::Commute ? t.distance : 0);
            y.gaps += t.unlogged;
        }
        odometerOfYear(historyFile, slot, year, y);
        // Converted first, because terminalSafe() reads UTF-8 and the stored name is in code page
        // 437.
        const std::string name = terminalSafe(cp437::toUtf8(vehicle->name));
        const std::string title = "Mileage log of " + name + " (slot " + std::to_string(slot) + "), " +
                                  std::to_string(year);
        Pages pages(title, {}, out);
        pages.add({title});
        pages.add(headerBlock(*vehicle, y));
        // Set after the header block, so the first page shows the heads below it and later pages
        // repeat them on top.
        pages.heads({"  No.  Date            Start        End   Miles  Kind",
                     std::string(kLogPageWidth, '-')});
        for (const LogEntry& e : entries) pages.add(e.trip ? tripBlock(log, e) : totalsBlock(e));
        if (entries.empty()) pages.add({"", "No trips and no mileage saves recorded in " + std::to_string(year) + "."});
        pages.add(anchorBlock(log));
        pages.finish();
    } catch (const DataFileError& e) {
        // An error thrown before finish() ends here, and pages still held in memory are not
        // written.
        return report(err, e);
    }
    return true;
}

}  // namespace core

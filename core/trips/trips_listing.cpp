/*
 * Prints the trips of a data directory, as CSV or as a table for an 80-column terminal. printTrips
 * loads the log, has logEntries combine it with the history, and turns each entry into cells
 * through csvRow or tableRow. An entry without a trip stands for totals taken from the history and
 * fills the same columns from its own figures. A corrected trip keeps its own number but shows the
 * values of the line that counts now. Rows gather in a block that is written out whenever it is
 * large enough.
 */
#include "core/trips/trips_listing.h"

#include <algorithm>
#include <array>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/text/csv.h"
#include "core/text/terminal_text.h"
#include "core/text/text_wrap.h"
#include "core/text/utf8.h"
#include "core/trips/log_entries.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// In bytes, 65536. The size is tested after a row is added, so a block may run over by that row.
constexpr std::size_t kOutputBlock = 1 << 16;

// Both branches of csvRow fill these 22 columns by position, so a column added or moved here must
// change in both.
const CsvRecord& csvHeader() {
    static const CsvRecord header = {"trip",     "date",           "slot",           "vehicle", "kind",
                                     "start_odometer", "end_odometer", "distance", "unlogged_miles",
                                     "business_miles", "personal_miles", "from", "to", "purpose", "party",
                                     "driver", "note", "recorded", "late", "unusual", "corrections", "reason"};
    return header;
}

CsvRecord csvRow(const TripLog& log, const LogEntry& e) {
    // `counting` is left alone here; the vehicle and the time come from `named` instead. Unlogged
    // miles stay blank, as do the texts and marks.
    if (e.trip == nullptr) {
        return {"",
                isoDate(e.date),
                std::to_string(e.slot),
                e.named->vehicle,
                "totals",
                std::to_string(e.odometerStart),
                std::to_string(e.odometerEnd),
                std::to_string(e.odometerEnd - e.odometerStart),
                "",
                std::to_string(e.business),
                std::to_string(e.personal),
                "", "", "", "", "", "",
                e.named->time,
                "", "", "", ""};
    }
    // The figures and texts come from the counting line, while the number and the recorded time
    // below come from the trip's first line. A correction therefore doesn't change when the trip
    // appears to have been entered.
    const CsvRecord f = log.fields(*e.counting);
    const TripFigures& t = e.counting->figures;
    const std::size_t corrections = log.corrections(*e.trip).size();
    return {std::to_string(e.trip->figures.number),
            f[kTripDate],
            f[kTripSlot],
            f[kTripVehicle],
            f[kTripKind],
            f[kTripStart],
            f[kTripEnd],
            f[kTripDistance],
            f[kTripUnlogged],
            std::to_string(t.business()),
            std::to_string(t.personal()),
            f[kTripFrom],
            f[kTripTo],
            f[kTripPurpose],
            f[kTripParty],
            f[kTripDriver],
            f[kTripNote],
            log.field(*e.trip, kTripRecorded),
            e.late ? "yes" : "",
            e.unusual ? "yes" : "",
            corrections > 0 ? std::to_string(corrections) : "",
            corrections > 0 ? f[kTripReason] : ""};
}

// The width is in characters, and `right` puts the padding before the text. The widths of kColumns
// add up to 66, and seven gaps of two blanks make 80, so widening one column means narrowing
// another.
struct TableColumn {
    std::size_t width;
    bool right;
};
// 80 columns at most, two blanks apart.
constexpr std::array<TableColumn, 8> kColumns = {
    {{5, true}, {10, false}, {4, true}, {6, true}, {8, false}, {15, false}, {14, false}, {4, false}}};
using TableRow = std::array<std::string, 8>;

// Each cell is wrapped to its column on its own, and the tallest one sets how many lines the row
// takes. With a purpose of three lines and a destination of one, the destination is blank on the
// second and third.
void printRow(const TableRow& cells, std::string& out) {
    std::array<std::vector<std::string>, 8> columns;
    std::size_t height = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        columns[c] = wrapText(cells[c], kColumns[c].width, WrapAt::Blanks);
        height = std::max(height, columns[c].size());
    }
    for (std::size_t row = 0; row < height; ++row) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string piece = row < columns[c].size() ? columns[c][row] : std::string();
            // Counted in characters, not bytes, so accented letters don't shift the columns. The
            // min keeps the unsigned subtraction from wrapping to a huge length if a piece is
            // wider than its column.
            const std::string padding(kColumns[c].width - std::min(kColumns[c].width, utf8Length(piece)), ' ');
            if (c > 0) line += "  ";
            line += kColumns[c].right ? padding + piece : piece + padding;
        }
        // On a line of blanks alone the search gives npos, and adding 1 makes it 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + '\n';
    }
}

// The miles of a totals entry are business plus personal, whereas a trip shows its distance alone;
// a gap before it appears only as the mark G.
TableRow tableRow(const TripLog& log, const LogEntry& e) {
    if (e.trip == nullptr) {
        return {"", isoDate(e.date), std::to_string(e.slot), std::to_string(e.business + e.personal), "totals", "",
                "business " + std::to_string(e.business) + ", personal " + std::to_string(e.personal), ""};
    }
    const CsvRecord f = log.fields(*e.counting);
    std::string marks;
    if (e.late) marks += 'L';
    if (e.unusual) marks += 'U';
    // The two pointers differ once a correction counts in place of the trip's own line. A late,
    // corrected trip with a gap is marked "LCG", and all four marks together still fit the last
    // column.
    if (e.counting != e.trip) marks += 'C';
    if (e.counting->figures.unlogged > 0) marks += 'G';
    return {std::to_string(e.trip->figures.number), f[kTripDate], f[kTripSlot], f[kTripDistance], f[kTripKind],
            terminalSafe(f[kTripTo]), terminalSafe(f[kTripPurpose]), marks};
}

}  // namespace

bool printTrips(const std::string& dataDir, std::optional<int> slot, ListingLayout layout, std::ostream& out,
                std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    const std::string file = inDirectory(dataDir, kTripsFileName);
    try {
        const TripLog log(file);
        // The log and the entries are complete before any output, so a file that fails to read
        // here leaves `out` untouched.
        const std::vector<LogEntry> entries = logEntries(log, inDirectory(dataDir, kHistoryFileName), slot);
        std::string block;
        // Passing false writes only a full block; the closing call with true writes what remains,
        // and without it the last rows would be lost.
        auto flush = [&](bool always) {
            if (!always && block.size() < kOutputBlock) return;
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        };
        if (layout != ListingLayout::Table) {
            appendCsvLine(block, csvHeader());
            for (const LogEntry& e : entries) {
                CsvRecord row = csvRow(log, e);
                // Only CSV meant for a terminal has its fields passed through terminalSafe; the
                // other CSV layout keeps the texts as stored.
                if (layout == ListingLayout::CsvOnTerminal) std::ranges::for_each(row, [](auto& f) { f = terminalSafe(f); });
                appendCsvLine(block, row);
                flush(false);
            }
            flush(true);
            return true;
        }
        // Reached by the table alone: CSV without entries still gets its header line, so a program
        // reading it finds the columns.
        if (entries.empty()) {
            out << "No trips recorded in " << file << (slot ? " for slot " + std::to_string(*slot) : "") << ".\n";
            return true;
        }
        printRow({"trip", "date", "slot", "miles", "kind", "to", "purpose", "mark"}, block);
        bool marked = false;
        for (const LogEntry& e : entries) {
            const TableRow row = tableRow(log, e);
            // Column 7 holds the marks; one marked row is enough to print the legend after the
            // table.
            marked = marked || !row[7].empty();
            printRow(row, block);
            flush(false);
        }
        if (marked)
            block += "\nmarks: L entered late, U unusual distance, C corrected, G a gap before it\n"
                     "(unlogged miles, counted as personal)\n";
        flush(true);
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    return true;
}

}  // namespace core

// The command-line outputs: summary, export and history.
#include "core/commands.h"

#include <algorithm>
#include <vector>

#include "core/cp437.h"
#include "core/csv.h"
#include "core/data_dir_files.h"
#include "core/datafile.h"
#include "core/file_failure.h"
#include "core/history.h"
#include "core/numbers.h"
#include "core/statistics.h"
#include "core/terminal_text.h"

namespace core {
namespace {

// Cells stand in the order of the header line in printExport. Nothing checks one against the
// other, so a column added or moved here must change there as well.
CsvRecord exportRow(int slot, const VehicleRecord& v) {
    // Widened before the first addition: totals of 2,000,000,000 and 1,000,000,000 each fit in 32
    // bits, but their sum does not.
    const int64_t expenses = int64_t{v.fueltotal} + v.mainttotal + v.misctotal;
    const float percent = businessPercent(v.busmiles, singleSum(v.persmiles, v.busmiles));
    // The cell stays empty unless there are miles to divide by. Expenses of 1,500 over 6,000 miles
    // hand 0.25 to the picture; the cast keeps the division from dropping the fraction.
    const std::string costPerMile =
        v.totmiles > 0 ? formatPicture(static_cast<double>(expenses) / v.totmiles, "0.00") : std::string();
    return {std::to_string(slot),
            cp437::toUtf8(v.vehname),
            std::to_string(v.fueltotal),
            std::to_string(v.mainttotal),
            std::to_string(v.misctotal),
            std::to_string(expenses),
            std::to_string(v.busmiles),
            std::to_string(v.persmiles),
            std::to_string(v.totmiles),
            std::to_string(v.vehmileage),
            formatPicture(percent, "###"),
            costPerMile};
}

// Characters, not bytes, of UTF-8 text: its bytes that start a character.
size_t displayWidth(const std::string& text) {
    // UTF-8 continuation bytes have the top bits 10. In the two bytes C3 A9, C3 masks to C0 and
    // counts, A9 masks to 80 and does not, so the pair is one character.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// "5" becomes "+5" and "-5" stays. Zero would become "+0", which is why the callers drop "0"
// first.
std::string signedAmount(const std::string& amount) { return amount.starts_with('-') ? amount : "+" + amount; }

// What a history line changed, in words: the amounts an expense or mileage
// save added, or the totals a vehicle came or went with.
std::string details(const CsvRecord& row) {
    // Columns are indexed without a length check, so the row must hold every history column.
    std::vector<std::string> parts;
    auto add = [&](const std::string& text) { parts.push_back(text); };
    if (row[kEvent] == "expenses") {
        const std::pair<size_t, const char*> amounts[] = {{kFuelAdded, "fuel"}, {kMaintenanceAdded, "maint."},
                                                          {kMiscAdded, "misc."}};
        // Unchanged amounts are left out: fuel 20, maintenance 0 and misc. -5 read "fuel +20,
        // misc. -5".
        for (auto [column, name] : amounts)
            if (row[column] != "0") add(std::string(name) + " " + signedAmount(row[column]));
    } else if (row[kEvent] == "mileage") {
        // The odometer range is given even when neither mileage below changed.
        add("odometer " + row[kOdometerStart] + " to " + row[kOdometerEnd]);
        if (row[kBusinessAdded] != "0") add("business " + signedAmount(row[kBusinessAdded]) + " mi");
        if (row[kPersonalAdded] != "0") add("personal " + signedAmount(row[kPersonalAdded]) + " mi");
    } else if (!row[kFuel].empty()) {
        // Other events are recognised by a filled fuel column. These are totals, not changes, so
        // they carry no plus sign and zeros are shown. With the column empty no part is added and
        // the change cell stays blank.
        add("fuel " + row[kFuel]);
        add("maint. " + row[kMaintenance]);
        add("misc. " + row[kMisc]);
        add("business " + row[kBusinessMiles] + " mi");
        add("personal " + row[kPersonalMiles] + " mi");
        add("odometer " + row[kOdometer]);
    }
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// One line per save, its columns two blanks apart: the local date and time
// to the minute, the slot, the vehicle, the event and what it changed.
void printTable(const std::vector<CsvRecord>& rows, std::ostream& out) {
    // The headings are an ordinary first row, so they count towards the column widths too.
    std::vector<std::vector<std::string>> table = {{"time", "slot", "vehicle", "event", "change"}};
    for (const CsvRecord& row : rows) {
        const std::string& t = row[kTime];
        // Keeps characters 0 to 9 and 11 to 15, with a blank in place of the separator at 10. A
        // shorter time is shown as it stands, which also keeps substr from throwing on a start
        // past the end.
        const std::string when = t.size() >= 16 ? t.substr(0, 10) + " " + t.substr(11, 5) : t;
        // Cells are made terminal-safe before they are measured, so the padding fits the text that
        // is really printed.
        table.push_back({terminalSafe(when), terminalSafe(row[kSlot]), terminalSafe(row[kVehicle]),
                         terminalSafe(row[kEvent]), terminalSafe(details(row))});
    }
    std::vector<size_t> widths(table[0].size(), 0);
    for (const auto& cells : table)
        for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], displayWidth(cells[c]));
    for (const auto& cells : table) {
        std::string line;
        for (size_t c = 0; c < cells.size(); ++c) {
            // The subtraction cannot wrap below zero, since widths[c] is the maximum over these
            // same cells.
            const std::string padding(widths[c] - displayWidth(cells[c]), ' ');
            if (c > 0) line += "  ";
            line += c == 1 ? padding + cells[c] : cells[c] + padding;  // the slot on the right
        }
        // Removes the padding after the last column. For a line of blanks alone the search gives
        // npos, and adding 1 wraps to 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

}  // namespace

// Only summary lines go to `out`. An unusable directory or an empty slot gives status 1; a data
// file failure gives the status from report.
int printSummary(const std::string& dataDir, int slot, CalendarDate today, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return 1;
    const std::string file = inDirectory(dataDir, slotFileName(slot));
    try {
        const std::optional<VehicleRecord> vehicle = storedVehicle(file);
        if (!vehicle) {
            err << "pxm: " << file << ": no vehicle stored (empty slot)\n";
            return 1;
        }
        for (const std::string& line : summaryLines(*vehicle, today)) out << cp437::toUtf8(line) << '\n';
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    return 0;
}

// A slot that fails is reported and the loop goes on, so one bad file does not hide the other
// vehicles.
int printExport(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return 1;
    // Written before any slot is read, so an export without vehicles is still a CSV with its
    // header.
    out << csvLine({"slot", "name", "fuel", "maintenance", "miscellaneous", "total_expenses", "business_miles",
                    "personal_miles", "total_miles", "odometer", "business_percent", "cost_per_mile"});
    int status = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        try {
            const std::optional<VehicleRecord> vehicle = storedVehicle(inDirectory(dataDir, slotFileName(slot)));
            if (vehicle) out << csvLine(exportRow(slot, *vehicle));
        } catch (const DataFileError& e) {
            // Later slots that succeed do not reset this, so the export ends with a failure status
            // even though its other rows were written.
            status = report(err, e);
        }
    }
    return status;
}

int printHistory(const std::string& dataDir, std::optional<int> slot, HistoryLayout layout, std::ostream& out,
                 std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return 1;
    const std::string file = inDirectory(dataDir, "history.csv");
    std::vector<CsvRecord> rows;
    try {
        rows = readHistory(file);
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    // The slot is compared as text: 3 matches "3" but not "03".
    if (slot) std::erase_if(rows, [&](const CsvRecord& row) { return row[kSlot] != std::to_string(*slot); });
    if (layout != HistoryLayout::Table) {
        out << csvLine(historyHeader());
        for (CsvRecord& row : rows) {
            // Cleaned before csvLine, so the quoting is decided on the final text. The other CSV
            // layout writes the fields unchanged.
            if (layout == HistoryLayout::CsvOnTerminal) std::ranges::for_each(row, [](auto& f) { f = terminalSafe(f); });
            out << csvLine(row);
        }
    } else if (rows.empty()) {
        out << "No saves recorded in " << file << (slot ? " for slot " + std::to_string(*slot) : "") << ".\n";
    } else {
        printTable(rows, out);
    }
    return 0;
}

}  // namespace core

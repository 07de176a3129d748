#include "core/history/history_listing.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/text/csv.h"
#include "core/text/terminal_text.h"
#include "core/text/text_wrap.h"
#include "core/text/utf8.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

std::string signedAmount(const std::string& amount) { return amount.starts_with('-') ? amount : "+" + amount; }

// What a history line changed, in words: the amounts an expense, mileage or
// trip save added, or the totals a vehicle came or went with.
std::string details(const CsvRecord& row) {
    std::vector<std::string> parts;
    auto add = [&](const std::string& text) { parts.push_back(text); };
    if (row[kEvent] == "expenses") {
        const std::pair<size_t, const char*> amounts[] = {{kFuelAdded, "fuel"}, {kMaintenanceAdded, "maint."},
                                                          {kMiscAdded, "misc."}};
        for (auto [column, name] : amounts)
            if (row[column] != "0") add(std::string(name) + " " + signedAmount(row[column]));
    } else if (row[kEvent] == "mileage" || row[kEvent] == "trip") {
        add("odometer " + row[kOdometerStart] + " to " + row[kOdometerEnd]);
        if (row[kBusinessAdded] != "0") add("business " + signedAmount(row[kBusinessAdded]) + " mi");
        if (row[kPersonalAdded] != "0") add("personal " + signedAmount(row[kPersonalAdded]) + " mi");
    } else if (!row[kFuel].empty()) {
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

constexpr size_t kOutputBlock = 1 << 16;

// The rows of the history, of one slot or of all, each given to `each`.
using HistoryRows = std::function<void(const std::function<void(const CsvRecord&)>& each)>;

using TableRow = std::array<std::string, 5>;

TableRow tableRow(const CsvRecord& row) {
    const std::string& t = row[kTime];
    const std::string when = t.size() >= 16 ? t.substr(0, 10) + " " + t.substr(11, 5) : t;
    return {terminalSafe(when), terminalSafe(row[kSlot]), terminalSafe(row[kVehicle]), terminalSafe(row[kEvent]),
            terminalSafe(details(row))};
}

// The person's table fits an 80-column terminal: each column has its width,
// two blanks apart, and a text wider than its column goes on in the lines
// below. The vehicle column holds the 15 characters a name is entered with.
struct TableColumn {
    size_t width;
    bool right;
};
constexpr std::array<TableColumn, 5> kTableColumns = {{{16, false}, {4, true}, {15, false}, {8, false}, {29, false}}};

void printTableRow(const TableRow& cells, std::ostream& out) {
    std::array<std::vector<std::string>, 5> columns;
    size_t height = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        columns[c] = wrapText(cells[c], kTableColumns[c].width);
        height = std::max(height, columns[c].size());
    }
    for (size_t row = 0; row < height; ++row) {
        std::string line;
        for (size_t c = 0; c < columns.size(); ++c) {
            const std::string piece = row < columns[c].size() ? columns[c][row] : std::string();
            const std::string padding(kTableColumns[c].width - utf8Length(piece), ' ');
            if (c > 0) line += "  ";
            line += kTableColumns[c].right ? padding + piece : piece + padding;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

// One row per save: the local date and time to the minute, the slot, the
// vehicle, the event and what it changed; the columns' widths are fixed, so
// the history is read once and none of it held. False, with nothing
// printed, when there are no lines.
bool printTable(const HistoryRows& rows, std::ostream& out) {
    bool any = false;
    rows([&](const CsvRecord& row) {
        if (!any) printTableRow({"time", "slot", "vehicle", "event", "change"}, out);
        any = true;
        printTableRow(tableRow(row), out);
    });
    return any;
}

// The history's own columns as CSV, the chain left out, of the slot
// `slotText` (all when empty). A line whose fields stand as csvLine writes
// them is copied as it is; another is written afresh. Out in blocks: a
// line at a time costs more than the line.
void printCsv(const OpenHistory& history, const std::string& slotText, std::ostream& out) {
    std::string block = csvLine(historyHeader());
    CsvRecord values(kHistoryColumns);
    std::string scratch;
    history.forEachRowText([&](const HistoryRowText& row) {
        const std::vector<std::string_view>& fields = row.fields;
        if (!slotText.empty() && csvFieldValue(fields[kSlot], scratch) != slotText) return;
        if (std::all_of(fields.begin(), fields.begin() + kHistoryColumns, isPlainCsvField)) {
            const std::string_view last = fields[kHistoryColumns - 1];
            block.append(row.line.data(), static_cast<size_t>(last.data() + last.size() - row.line.data()));
            block += "\r\n";
        } else {
            for (size_t i = 0; i < kHistoryColumns; ++i) values[i] = csvFieldValue(fields[i], scratch);
            appendCsvLine(block, values);
        }
        if (block.size() < kOutputBlock) return;
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
    });
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace

bool printHistory(const std::string& dataDir, std::optional<int> slot, ListingLayout layout, std::ostream& out,
                  std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    const std::string file = inDirectory(dataDir, kHistoryFileName);
    const std::string slotText = slot ? std::to_string(*slot) : std::string();
    try {
        const OpenHistory history(file);
        const HistoryRows rows = [&](const std::function<void(const CsvRecord&)>& each) {
            history.forEachRow([&](const CsvRecord& row) {
                if (!slot || row[kSlot] == slotText) each(row);
            });
        };
        if (layout == ListingLayout::Csv) {
            printCsv(history, slotText, out);
        } else if (layout == ListingLayout::CsvOnTerminal) {
            // Written out in blocks: a line at a time costs more than the line.
            std::string block = csvLine(historyHeader());
            CsvRecord safe;
            rows([&](const CsvRecord& row) {
                safe = row;
                std::ranges::for_each(safe, [](auto& f) { f = terminalSafe(f); });
                appendCsvLine(block, safe);
                if (block.size() < kOutputBlock) return;
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                block.clear();
            });
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        } else if (!printTable(rows, out)) {
            out << "No saves recorded in " << file << (slot ? " for slot " + slotText : "") << ".\n";
        }
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    return true;
}

}  // namespace core

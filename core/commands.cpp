// The command-line outputs: summary, export and history.
#include "core/commands.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "core/csv.h"
#include "core/data_dir_files.h"
#include "core/datafile.h"
#include "core/file_failure.h"
#include "core/history.h"
#include "core/numbers.h"
#include "core/statistics.h"

namespace core {
namespace {

CsvRecord exportRow(int slot, const VehicleRecord& v) {
    const int64_t expenses = int64_t{v.fueltotal} + v.mainttotal + v.misctotal;
    const float percent = businessPercent(v.busmiles, singleSum(v.persmiles, v.busmiles));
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
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Text from history.csv made safe for a terminal: control characters show
// as their code page 437 glyphs, C1 controls and bytes that are not UTF-8
// as "?", so a hand-edited file cannot send escape sequences.
std::string printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += cp437::toUtf8(text.substr(i++, 1));
            continue;
        }
        const size_t length = byte < 0x80 ? 1 : byte >= 0xC2 && byte < 0xE0 ? 2 : byte >= 0xE0 && byte < 0xF0 ? 3
                              : byte >= 0xF0 && byte < 0xF5 ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        const bool c1 = valid && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (valid && !c1) out.append(text, i, length);
        else out += '?';
        i += valid ? length : 1;
    }
    return out;
}

std::string signedAmount(const std::string& amount) { return amount.starts_with('-') ? amount : "+" + amount; }

// What a history line changed, in words: the amounts an expense or mileage
// save added, or the totals a vehicle came or went with.
std::string details(const CsvRecord& row) {
    std::vector<std::string> parts;
    auto add = [&](const std::string& text) { parts.push_back(text); };
    if (row[kEvent] == "expenses") {
        const std::pair<size_t, const char*> amounts[] = {{kFuelAdded, "fuel"}, {kMaintenanceAdded, "maint."},
                                                          {kMiscAdded, "misc."}};
        for (auto [column, name] : amounts)
            if (row[column] != "0") add(std::string(name) + " " + signedAmount(row[column]));
    } else if (row[kEvent] == "mileage") {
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

// The person's table fits an 80-column terminal: each column has its width,
// two blanks apart, and a text wider than its column goes on in the lines
// below. The vehicle column holds the 15 characters a name is entered with.
struct TableColumn {
    size_t width;
    bool right;
};
constexpr TableColumn kTableColumns[] = {{16, false}, {4, true}, {15, false}, {8, false}, {29, false}};

// `text` in lines of at most `width` characters, each ended after the last
// ", " or else at the last blank that lets it fit, else cut at the width.
std::vector<std::string> wrapped(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    while (displayWidth(std::string(text)) > width) {
        size_t end = 0;  // the bytes of `width` characters
        for (size_t characters = 0; characters < width; ++characters)
            do ++end; while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
        const std::string_view room = text.substr(0, end + 1);
        const size_t comma = room.rfind(", ");
        const size_t blank = room.rfind(' ');
        if (comma != std::string_view::npos && comma > 0) {
            lines.emplace_back(text.substr(0, comma + 1));
            text.remove_prefix(comma + 2);
        } else if (blank != std::string_view::npos && blank > 0) {
            lines.emplace_back(text.substr(0, blank));
            text.remove_prefix(blank + 1);
        } else {
            lines.emplace_back(text.substr(0, end));
            text.remove_prefix(end);
        }
    }
    lines.emplace_back(text);
    return lines;
}

void printTableRow(const std::vector<std::string>& cells, std::ostream& out) {
    std::vector<std::vector<std::string>> columns;
    size_t height = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        columns.push_back(wrapped(cells[c], kTableColumns[c].width));
        height = std::max(height, columns.back().size());
    }
    for (size_t row = 0; row < height; ++row) {
        std::string line;
        for (size_t c = 0; c < columns.size(); ++c) {
            const std::string piece = row < columns[c].size() ? columns[c][row] : std::string();
            const std::string padding(kTableColumns[c].width - displayWidth(piece), ' ');
            if (c > 0) line += "  ";
            line += kTableColumns[c].right ? padding + piece : piece + padding;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

// One row per save: the local date and time to the minute, the slot, the
// vehicle, the event and what it changed.
void printTable(const std::vector<CsvRecord>& rows, std::ostream& out) {
    printTableRow({"time", "slot", "vehicle", "event", "change"}, out);
    for (const CsvRecord& row : rows) {
        const std::string& t = row[kTime];
        const std::string when = t.size() >= 16 ? t.substr(0, 10) + " " + t.substr(11, 5) : t;
        printTableRow({printable(when), row[kSlot], printable(row[kVehicle]), row[kEvent], printable(details(row))}, out);
    }
}

}  // namespace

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

int printExport(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return 1;
    out << csvLine({"slot", "name", "fuel", "maintenance", "miscellaneous", "total_expenses", "business_miles",
                    "personal_miles", "total_miles", "odometer", "business_percent", "cost_per_mile"});
    int status = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        try {
            const std::optional<VehicleRecord> vehicle = storedVehicle(inDirectory(dataDir, slotFileName(slot)));
            if (vehicle) out << csvLine(exportRow(slot, *vehicle));
        } catch (const DataFileError& e) {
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
    if (slot) std::erase_if(rows, [&](const CsvRecord& row) { return row[kSlot] != std::to_string(*slot); });
    if (layout == HistoryLayout::Csv) {
        out << csvLine(historyHeader());
        for (const CsvRecord& row : rows) out << csvLine(row);
    } else if (rows.empty()) {
        out << "No saves recorded in " << file << (slot ? " for slot " + std::to_string(*slot) : "") << ".\n";
    } else {
        printTable(rows, out);
    }
    return 0;
}

}  // namespace core

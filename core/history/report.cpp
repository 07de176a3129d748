// The month report: the table, the chart and the CSV.
#include "core/history/report.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/history/month_totals.h"
#include "core/numbers/numbers.h"
#include "core/numbers/picture.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kWidth = 80;

// With no miles the cell is empty text, which also keeps the division away from zero. With miles,
// 200 of cost over 400 miles hands 0.5 to the picture.
std::string costPerMile(const MonthFigures& m) {
    return m.miles() > 0 ? formatPicture(static_cast<double>(m.cost()) / static_cast<double>(m.miles()), "0.00")
                         : std::string();
}

// The cells follow the order of the table's header row. The CSV puts slot and vehicle before them,
// so a figure added here needs a column in both headers.
std::vector<std::string> figures(const std::string& label, const MonthFigures& m) {
    return {label,
            std::to_string(m.fuel),
            std::to_string(m.maintenance),
            std::to_string(m.misc),
            std::to_string(m.cost()),
            std::to_string(m.business),
            std::to_string(m.personal),
            costPerMile(m)};
}

// The rows of one vehicle: brought forward, each month, total.
template <typename Row>
void eachRow(const VehicleYear& v, int months, Row&& row) {
    // Months reach `row` as an int counted from 0, the other two labels as text. The callback is
    // therefore compiled once for each kind and tells them apart by the type of its label.
    if (v.forward) row("brought forward", *v.forward);
    for (int m = 0; m < months; ++m) row(m, v.months[static_cast<size_t>(m)]);
    row("total", v.total());
}

void printCsv(const std::vector<VehicleYear>& vehicles, int year, int months, bool onTerminal, std::ostream& out) {
    out << csvLine({"slot", "vehicle", "month", "fuel", "maintenance", "misc", "total", "business_miles",
                    "personal_miles", "cost_per_mile"});
    for (const VehicleYear& v : vehicles) {
        auto row = [&](const std::string& month, const MonthFigures& m) {
            CsvRecord fields = figures(month, m);
            fields.insert(fields.begin(), {std::to_string(v.slot), onTerminal ? terminalSafe(v.vehicle) : v.vehicle});
            out << csvLine(fields);
        };
        eachRow(v, months, [&](auto label, const MonthFigures& m) {
            if constexpr (std::is_same_v<decltype(label), int>) {
                // Months are counted from 0, so labels 0 to 8 need the padding zero: in 2026,
                // label 8 gives "2026-09" and label 9 gives "2026-10".
                const std::string month = std::to_string(year) + (label < 9 ? "-0" : "-") + std::to_string(label + 1);
                row(month, m);
            } else {
                row(label, m);
            }
        });
    }
}

// A bar of `eighths` eighths of a cell.
std::string bar(long eighths, bool unicode) {
    static constexpr const char* kParts[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
    // Whole cells only, with half a cell rounded up: 19 eighths give two '#', 20 give three, and
    // fewer than 4 give none.
    if (!unicode) return std::string(static_cast<size_t>((eighths + 4) / 8), '#');
    std::string text;
    for (long i = 0; i < eighths / 8; ++i) text += "█";
    // The remainder picks the partial block: 19 eighths are two full blocks and the three-eighths
    // one. An exact multiple of 8 picks the empty string.
    return text + kParts[eighths % 8];
}

void printTable(const VehicleYear& v, int year, int months, bool unicode, std::ostream& out) {
    std::vector<std::vector<std::string>> table = {
        {"month", "fuel", "maint.", "misc.", "total", "business", "personal", "cost/mi"}};
    eachRow(v, months, [&](auto label, const MonthFigures& m) {
        if constexpr (std::is_same_v<decltype(label), int>) table.push_back(figures(kMonthNames[label], m));
        else table.push_back(figures(label, m));
    });
    // The rows are all built before the first is printed, because a column is as wide as its
    // longest cell, header included.
    std::vector<size_t> widths(table[0].size(), 0);
    for (const auto& cells : table)
        for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cells[c].size());
    out << "Slot " << v.slot << ": " << terminalSafe(v.vehicle) << ", " << year << "\n";
    for (const auto& cells : table) {
        std::string line = cells[0] + std::string(widths[0] - cells[0].size(), ' ');
        // Figures are set flush right with at least two spaces between columns, while the label in
        // column 0 is flush left.
        for (size_t c = 1; c < cells.size(); ++c) line += std::string(widths[c] + 2 - cells[c].size(), ' ') + cells[c];
        // A row without miles ends in an empty cost cell, whose padding would otherwise trail at
        // the end of the line.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }

    // The chart: each month's cost, scaled to the largest.
    int64_t largest = 0;
    size_t figureWidth = 0;
    for (int m = 0; m < months; ++m) {
        largest = std::max(largest, v.months[static_cast<size_t>(m)].cost());
        figureWidth = std::max(figureWidth, std::to_string(v.months[static_cast<size_t>(m)].cost()).size());
    }
    // What is left of the width after the month name and its space (4), the space behind the bar
    // (1) and the widest cost. Costs of up to four digits leave 80 - 4 - 1 - 4 = 71 cells.
    const long cells = static_cast<long>(kWidth - 4 - 1 - figureWidth);
    out << '\n';
    for (int m = 0; m < months; ++m) {
        const int64_t cost = v.months[static_cast<size_t>(m)].cost();
        std::string line = std::string(kMonthNames[m]) + " ";
        // A cost above zero also means `largest` is above zero, so the division below holds.
        // Adding half of `largest` rounds to the nearest eighth: with 71 cells, 250 against a
        // largest of 1000 gives 142 eighths, and the largest itself fills all 568.
        if (cost > 0) {
            // Every month with a cost shows at least its thinnest bar.
            const long eighths = std::max<long>(1, static_cast<long>((cost * cells * 8 + largest / 2) / largest));
            // Without block characters the least is a full cell, since bar() would round 1 to 3
            // eighths down to nothing.
            line += bar(unicode ? eighths : std::max<long>(8, eighths), unicode) + " ";
        }
        out << line << cost << '\n';
    }
}

}  // namespace

bool printReport(const std::string& dataDir, std::optional<int> slot, ReportStyle style, CalendarDate today,
                 std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    const std::string file = inDirectory(dataDir, kHistoryFileName);
    const std::optional<ClosedYear> closed = closedYearOf(dataDir);
    // A closed year without a positive year number falls back to the year of `today`.
    const int year = closed && closed->year > 0 ? closed->year : today.year;
    MonthTotals totals(year, slot);
    std::string chain;  // the latest chain value
    try {
        forEachHistoryLine(file, [&](const HistoryLine& line) {
            if (!line.record) return;
            totals.add(*line.record);
            // The value is taken from each readable line, whatever its year or slot, and a line
            // without one leaves the earlier value standing. The footer thus speaks for the whole
            // history even when the report covers one slot.
            if (const std::string value = chainOf(*line.record); !value.empty()) chain = value;
        });
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    // A line may be dated later than `today`, for instance after the clock was set back: with
    // today in March and a line in May, five months are shown, so the May figures still get their
    // row.
    const int months = closed ? 12 : std::max(today.month, totals.lastMonth());
    // CSV output ends here, so it holds neither the message nor the chain footer below. Without
    // vehicles it is the header line alone.
    if (style.layout != ListingLayout::Table) {
        printCsv(totals.vehicles(), year, months, style.layout == ListingLayout::CsvOnTerminal, out);
        return true;
    }
    if (totals.vehicles().empty()) {
        out << "Nothing recorded in " << file << " for " << year << (slot ? " in slot " + std::to_string(*slot) : "")
            << " yet.\n";
    }
    bool first = true;
    for (const VehicleYear& v : totals.vehicles()) {
        // The exchange yields true just once, which puts a blank line between vehicles but none
        // before the first.
        if (!std::exchange(first, false)) out << '\n';
        printTable(v, year, months, style.unicode, out);
    }
    // A value to keep elsewhere, that --verify --anchor checks the history against.
    if (!chain.empty()) out << "\nHistory chain: " << chain.substr(0, 16) << " (check with --verify --anchor)\n";
    return true;
}

}  // namespace core

// The summary's lines: labels at fixed columns, the report's number fields.
#include "core/history/summary.h"

#include <cstdint>
#include <cstdio>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history_chain.h"
#include "core/numbers/numbers.h"
#include "core/numbers/picture.h"
#include "core/text/cp437.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// The money totals add up in 32-bit wrapping arithmetic; the sum is
// formatted as the single-precision value it becomes.
float expenseTotal(const VehicleRecord& r) {
    // Unsigned addition wraps where signed overflow would be undefined: 2147483647 plus 1 comes
    // back as -2147483648 after the cast.
    const uint32_t sum = static_cast<uint32_t>(r.fuelTotal) + static_cast<uint32_t>(r.maintenanceTotal) +
                         static_cast<uint32_t>(r.miscTotal);
    // Above 16777216 a float no longer holds every whole number, so 16777217 turns into 16777216
    // here.
    return static_cast<float>(static_cast<int32_t>(sum));
}

double businessPercent(const VehicleRecord& r) {
    // Without recorded miles the share is 0 rather than a division by zero; 300 business miles of
    // 400 give 75.
    if (r.totalMiles <= 0) return 0;
    return static_cast<double>(r.businessMiles) / static_cast<double>(r.totalMiles) * 100;
}

// Month first, zero-padded: 5 March 2026 becomes 03-05-2026.
std::string dateText(CalendarDate d) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
    return text;
}

class Lines {
public:
    // Adds empty lines, which carry the vertical layout of the page.
    void blank(int count = 1) { lines_.insert(lines_.end(), static_cast<size_t>(count), std::string()); }
    // `text` starting at column `column`, counted from 1.
    void at(int column, const std::string& text) { lines_.push_back(std::string(static_cast<size_t>(column - 1), ' ') + text); }
    // Hands the lines over by moving them out, so it is the last call on the object.
    std::vector<std::string> take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

}  // namespace

// The page has a fixed length, so each path must add the same number of lines. That is why a
// missing chain value is replaced by a blank line rather than left out, which would move
// everything below it up by one.
std::vector<std::string> summaryLines(const VehicleRecord& r, CalendarDate date, const std::string& chain) {
    // Starting at column 15, the rule ends at column 73.
    const std::string rule(59, '_');
    Lines l;
    l.blank(6);
    l.at(36, r.name);
    l.blank(3);
    l.at(24, "Date:" + dateText(date));
    l.blank();
    // A value kept on paper, that --verify --anchor checks the history against.
    if (chain.empty()) l.blank();
    else l.at(24, "History chain: " + chain.substr(0, 16));
    l.blank();
    l.at(24, "EXPENSE RECORD");
    l.at(15, rule);
    l.blank();
    l.at(24, "Current Fuel total  = " + reportMoneyField(r.fuelTotal));
    l.at(24, "Current Maint.total = " + reportMoneyField(r.maintenanceTotal));
    l.at(24, "Current Misc. total = " + reportMoneyField(r.miscTotal));
    l.blank(2);
    // The sum goes in as a float, so a large total can differ in its last digits from the three
    // figures above it.
    l.at(24, "Expense total =       " + reportMoneyField(expenseTotal(r)));
    l.blank(9);
    l.at(24, "MILEAGE RECORD");
    l.at(15, rule);
    l.blank();
    l.at(24, "Current Vehicle Mileage = " + plainNumber(r.odometer));
    l.blank(2);
    l.at(15, "Mileage Totals: ");
    l.blank();
    l.at(24, "To Date Business Miles   =          " + plainNumber(r.businessMiles));
    l.blank();
    l.at(24, "To Date Personal Miles   =          " + plainNumber(r.personalMiles));
    l.blank();
    l.at(24, "Total mileage recorded this year  = " + plainNumber(r.totalMiles));
    l.blank();
    l.at(24, "Percent Business of year Total =     " + reportPercentField(businessPercent(r)) + "%");
    return l.take();
}

bool printSummary(const std::string& dataDir, int slot, CalendarDate today, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    const std::string file = inDirectory(dataDir, slotFileName(slot));
    try {
        const std::optional<VehicleRecord> vehicle = storedVehicle(file);
        // An empty slot is told here as its own message, since it comes back as no record and not
        // as an exception.
        if (!vehicle) {
            err << "pxm: " << file << ": no vehicle stored (empty slot)\n";
            return false;
        }
        // The history is read before anything is printed, so a failure to read it leaves `out`
        // without half a page.
        const std::string chain = latestChainValue(inDirectory(dataDir, kHistoryFileName));
        // The lines, vehicle name included, are in code page 437 until this point and are
        // converted one by one for output.
        for (const std::string& line : summaryLines(*vehicle, today, chain)) out << cp437::toUtf8(line) << '\n';
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    return true;
}


}  // namespace core

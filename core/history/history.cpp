// Writing and reading history.csv.
#include "core/history/history.h"

#include <charconv>

#include "core/files/file_ops.h"
#include "core/files/paths.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/numbers/calendar.h"
#include "core/text/cp437.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// No history line is this long (a name has at most 255 characters).
constexpr size_t kLongestLine = 4096;

// Indexed by the value of HistoryEvent, so both lists must keep the same order. The words are also
// what isEventName accepts when a file is read: renaming one would make lines already written with
// it fail isHistoryRow.
constexpr const char* kEventNames[] = {"expenses", "mileage", "added", "deleted", "closed", "opened", "trip",
                                       "adopted"};

std::string eventName(HistoryEvent event) { return kEventNames[static_cast<int>(event)]; }

bool isEventName(std::string_view text) {
    for (const char* name : kEventNames)
        if (text == name) return true;
    return false;
}

// The record starts as 18 empty fields, so a column that no later step fills is written empty
// rather than as 0.
CsvRecord startRow(HistoryEvent event, const std::string& file, std::time_t when) {
    CsvRecord row(kHistoryColumns);
    row[kTime] = localTimestamp(when);
    row[kSlot] = std::to_string(slotOfFile(file));
    row[kEvent] = eventName(event);
    return row;
}

// Fills the name and the totals after the event; the added amounts and the odometer start and end
// are left to changeRow.
void putVehicle(CsvRecord& row, const VehicleRecord& v) {
    row[kVehicle] = cp437::toUtf8(v.name);
    row[kFuel] = std::to_string(v.fuelTotal);
    row[kMaintenance] = std::to_string(v.maintenanceTotal);
    row[kMisc] = std::to_string(v.miscTotal);
    row[kBusinessMiles] = std::to_string(v.businessMiles);
    row[kPersonalMiles] = std::to_string(v.personalMiles);
    row[kOdometer] = std::to_string(v.odometer);
    row[kTotalMiles] = std::to_string(v.totalMiles);
}

// Subtracts in 64 bits, since two 32-bit totals of opposite sign can differ by more than 32 bits
// hold. A total that went down gives a negative amount.
std::string difference(int32_t before, int32_t after) { return std::to_string(int64_t{after} - before); }

}  // namespace

const CsvRecord& historyHeader() {
    static const CsvRecord header = {
        "time", "slot", "vehicle", "event", "fuel_added", "maintenance_added", "misc_added", "business_added",
        "personal_added", "odometer_start", "odometer_end", "fuel", "maintenance", "misc", "business_miles",
        "personal_miles", "odometer", "total_miles"};
    return header;
}

// Built from historyHeader, so a column added there appears in both headers.
const CsvRecord& chainedHistoryHeader() {
    static const CsvRecord header = [] {
        CsvRecord fields = historyHeader();
        fields.push_back("chain");
        return fields;
    }();
    return header;
}

bool isHistoryHeader(const CsvRecord& fields) { return fields == historyHeader() || fields == chainedHistoryHeader(); }

// The counts allowed are 18 (no chain), 19 (chain) and 21 (two continuation fields, then the
// chain). A row of 20 is an opened one not yet chained, and is refused. The slot test compares a
// single character, so it works only while kSlotCount is at most 9.
bool isHistoryShape(std::size_t columns, std::string_view slot, std::string_view event) {
    const bool counted = columns == kHistoryColumns || columns == kHistoryColumns + 1 || columns == kOpenedColumns + 1;
    return counted && slot.size() == 1 && slot[0] >= '1' && slot[0] <= '0' + kSlotCount && isEventName(event);
}

bool isHistoryRow(const CsvRecord& row) {
    // The size is tested first, because a shorter record has no slot or event field to index.
    return row.size() >= kHistoryColumns && isHistoryShape(row.size(), row[kSlot], row[kEvent]);
}

// The result of from_chars is not looked at: "12abc" gives 12, while an empty field, a leading
// space or plus sign, or a number too large for 64 bits leaves the 0.
int64_t amountOf(const std::string& field) {
    int64_t value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// Takes the last field, as the chain stands at index 18 or, after continuation fields, at 20. On
// an opened row not yet chained this would return the archive's chain value instead.
std::string chainOf(const CsvRecord& row) { return row.size() > kHistoryColumns ? row.back() : std::string(); }

std::string historyFileBeside(const std::string& dataFile) {
    return inDirectory(directoryOf(dataFile), kHistoryFileName);
}

std::optional<CsvRecord> changeRow(HistoryEvent event, const std::string& file, const VehicleRecord& before,
                                   const VehicleRecord& after, std::time_t when) {
    if (before == after) return std::nullopt;
    CsvRecord row = startRow(event, file, when);
    putVehicle(row, after);
    // Every event other than Expenses takes the mileage columns, so a trip fills the same ones as
    // a mileage save. With 30 business and 10 personal miles added and the odometer going from
    // 1000 to 1040, they read 30, 10, 1000 and 1040.
    if (event == HistoryEvent::Expenses) {
        row[kFuelAdded] = difference(before.fuelTotal, after.fuelTotal);
        row[kMaintenanceAdded] = difference(before.maintenanceTotal, after.maintenanceTotal);
        row[kMiscAdded] = difference(before.miscTotal, after.miscTotal);
    } else {
        row[kBusinessAdded] = difference(before.businessMiles, after.businessMiles);
        row[kPersonalAdded] = difference(before.personalMiles, after.personalMiles);
        row[kOdometerStart] = std::to_string(before.odometer);
        row[kOdometerEnd] = std::to_string(after.odometer);
    }
    return row;
}

// The added amounts stay empty here, and amountOf reads them as 0, so such a line adds nothing to
// a sum of amounts.
CsvRecord vehicleRow(HistoryEvent event, const std::string& file, const std::optional<VehicleRecord>& vehicle,
                     std::time_t when) {
    CsvRecord row = startRow(event, file, when);
    if (vehicle) putVehicle(row, *vehicle);
    return row;
}

CsvRecord closedRow(const std::string& file, const VehicleRecord& vehicle, std::time_t when) {
    return vehicleRow(HistoryEvent::Closed, file, vehicle, when);
}

CsvRecord openedRow(const std::string& file, const VehicleRecord& vehicle, const std::string& continues,
                    const std::string& continuesChain, std::time_t when) {
    CsvRecord row = vehicleRow(HistoryEvent::Opened, file, vehicle, when);
    // The row has exactly 18 fields here, so these two land at kContinues and kContinuesChain and
    // must keep this order. The resulting 20 fields are how chainedLine knows an opened row: with
    // no previous chain value, it starts from continuesChain.
    row.push_back(continues);
    row.push_back(continuesChain);
    return row;
}

CsvRecord adoptedRow(const std::string& file, const VehicleRecord& vehicle, std::time_t when) {
    return vehicleRow(HistoryEvent::Adopted, file, vehicle, when);
}

const LineFormat& historyLineFormat() {
    // The values are positional and must follow the order of LineFormat's members. The last one
    // lets a plain 18-field row record the unchained lines before it, while an opened row, which
    // already carries its link, is left as it is.
    static const LineFormat format{isHistoryHeader, isHistoryRow, chainOf, chainedHistoryHeader, chainedLine,
                                   kLongestLine, kHistoryColumns};
    return format;
}

std::string appendHistory(const std::string& historyFile, const CsvRecord& row, const FileOps& ops) {
    std::string chain;
    // The kept length that appendChained returns is not needed here; the new chain value comes
    // back through the pointer.
    appendChained(historyFile, row, historyLineFormat(), ops, &chain);
    return chain;
}

std::vector<CsvRecord> readHistory(const std::string& historyFile) {
    std::vector<CsvRecord> rows;
    // The reader is a temporary that ends with this statement, so each row is copied out.
    OpenHistory(historyFile).forEachRow([&](const CsvRecord& row) { rows.push_back(row); });
    return rows;
}

}  // namespace core

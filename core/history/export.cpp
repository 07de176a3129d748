/*
 * Prints the vehicles of a data directory as CSV, one line per occupied slot. printExport checks
 * the directory, then walks the slots in order, reads each slot's file and hands the record to
 * exportRow, which turns it into text fields. The header and exportRow hold the same twelve
 * columns in the same order, so a change to one needs the same change in the other.
 */
#include "core/history/export.h"

#include <cstdint>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/numbers/numbers.h"
#include "core/numbers/picture.h"
#include "core/numbers/statistics.h"
#include "core/text/cp437.h"
#include "core/text/csv.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

CsvRecord exportRow(int slot, const VehicleRecord& v) {
    // Widening the first total makes the whole sum 64-bit, so large totals cannot overflow it.
    const int64_t expenses = int64_t{v.fuelTotal} + v.maintenanceTotal + v.miscTotal;
    const float percent = businessPercent(v.businessMiles, singleSum(v.personalMiles, v.businessMiles));
    // Left empty without miles, which also avoids dividing by zero. The cast keeps the fraction:
    // 500 over 200 miles is 2.5, not 2.
    const std::string costPerMile =
        v.totalMiles > 0 ? formatPicture(static_cast<double>(expenses) / v.totalMiles, "0.00") : std::string();
    return {std::to_string(slot),
            cp437::toUtf8(v.name),
            std::to_string(v.fuelTotal),
            std::to_string(v.maintenanceTotal),
            std::to_string(v.miscTotal),
            std::to_string(expenses),
            std::to_string(v.businessMiles),
            std::to_string(v.personalMiles),
            std::to_string(v.totalMiles),
            std::to_string(v.odometer),
            formatPicture(percent, "###"),
            costPerMile};
}

}  // namespace

bool printExport(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    out << csvLine({"slot", "name", "fuel", "maintenance", "miscellaneous", "total_expenses", "business_miles",
                    "personal_miles", "total_miles", "odometer", "business_percent", "cost_per_mile"});
    bool done = true;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        try {
            const std::optional<VehicleRecord> vehicle = storedVehicle(inDirectory(dataDir, slotFileName(slot)));
            // An empty slot gives no line, so the slot column can have gaps.
            if (vehicle) out << csvLine(exportRow(slot, *vehicle));
        } catch (const DataFileError& e) {
            // No later good slot sets this back, so one failure decides the result.
            done = report(err, e);
        }
    }
    return done;
}

}  // namespace core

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

}  // namespace

bool printExport(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    out << csvLine({"slot", "name", "fuel", "maintenance", "miscellaneous", "total_expenses", "business_miles",
                    "personal_miles", "total_miles", "odometer", "business_percent", "cost_per_mile"});
    bool done = true;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        try {
            const std::optional<VehicleRecord> vehicle = storedVehicle(inDirectory(dataDir, slotFileName(slot)));
            if (vehicle) out << csvLine(exportRow(slot, *vehicle));
        } catch (const DataFileError& e) {
            done = report(err, e);
        }
    }
    return done;
}

}  // namespace core

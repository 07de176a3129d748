/*
 * Answers for the current directory whether it is a closed year, and fetches a slot's stored
 * vehicle. The first reports by its return value, the second by throwing, so callers run vehicleOf
 * inside told.
 */
#include "app/outputs/reminder_refusals.h"

#include <optional>
#include <string>

#include "core/vehicles/closed_year.h"
#include "core/vehicles/file_names.h"

namespace app::outputs {

bool refusedInClosedYear() {
    const std::optional<core::ClosedYear> year = core::closedYearOf(".");
    if (year) std::cerr << "pxm: " << core::closedYearRefusal(*year) << '\n';
    return year.has_value();
}

core::VehicleRecord vehicleOf(int slot) {
    const std::optional<core::VehicleRecord> vehicle = core::storedVehicle(core::slotFileName(slot));
    if (!vehicle) throw core::ReminderRefused("slot " + std::to_string(slot) + " holds no vehicle");
    return *vehicle;
}

}  // namespace app::outputs

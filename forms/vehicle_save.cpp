/*
 * Keeps three things in step: the vehicle's data file, the stamp that shows whether the file has
 * changed, and the record in memory. storeVehicle changes them only after its checks have passed,
 * while rereadVehicle takes stamp and record from the file.
 */
#include "forms/vehicle_save.h"

#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_file.h"

namespace forms {

bool refusedInClosedYear(Env& env) {
    const std::optional<core::ClosedYear> year = core::closedYearOf(".");
    if (year) env.tk.msgBox(core::closedYearRefusal(*year), 0, "");
    return year.has_value();
}

bool storeVehicle(Env& env, core::VehicleRecord updated, bool stale) {
    if (refusedInClosedYear(env)) return false;
    core::ProgramState& s = env.state;
    const std::string stored = core::storableName(updated.name);
    if (stored != updated.name) {
        updated.name = stored;
        env.tk.msgBox("A data file cannot hold a double quote in a vehicle name:\r"
                      "the name is saved as " + toolkit::escapeAccessKeys(stored),
                      0, "");
    }
    // Looked at after every box of the save: the file may change while one is up.
    if ((stale || core::stampOf(s.dataFile) != s.dataFileStamp) &&
        env.tk.msgBox(s.dataFile + " has been changed by another program since pxm read it.\r"
                      "Overwrite it with the totals shown here?",
                      1, "Save") != 1) {
        // Only the local copy has been altered so far, so leaving here keeps the old record and
        // stamp.
        return false;
    }
    // The write comes first: if it throws, stamp and record in memory stay as they were.
    s.dataFileStamp = core::writeRecord(s.dataFile, updated, env.files);
    s.vehicle = std::move(updated);
    return true;
}

void rereadVehicle(Env& env) {
    core::ProgramState& s = env.state;
    const core::VehicleRecord& v = s.vehicle;
    // Worked out before the read, because `v` refers to the very record that readRecord
    // overwrites.
    const bool nothingPending = s.pendingFuelTotal == v.fuelTotal && s.pendingMaintenanceTotal == v.maintenanceTotal &&
                                s.pendingMiscTotal == v.miscTotal;
    s.dataFileStamp = core::readRecord(s.dataFile, s.vehicle);
    if (nothingPending) env.tk.unload(FormId::Expenses);
}

}  // namespace forms

#include "forms/vehicle_save.h"

#include "core/closed_year.h"
#include "core/datafile.h"

namespace forms {

bool refusedInClosedYear(Env& env) {
    const std::optional<int> year = core::closedYearOf(".");
    if (year) env.tk.msgBox(core::closedYearRefusal(*year), 0, "");
    return year.has_value();
}

bool mayOverwrite(Env& env) {
    if (refusedInClosedYear(env)) return false;
    const core::ProgramState& s = env.state;
    if (core::stampOf(s.datafile) == s.datastamp) return true;
    return env.tk.msgBox(s.datafile + " has been changed by another program since pxm read it.\r"
                         "Overwrite it with the totals shown here?",
                         1, "Save") == 1;
}

void storeVehicle(Env& env) {
    core::ProgramState& s = env.state;
    const std::string stored = core::storableName(s.vehicle.vehname);
    if (stored != s.vehicle.vehname) {
        s.vehicle.vehname = stored;
        env.tk.msgBox("A data file cannot hold a double quote in a vehicle name:\r"
                      "the name is saved as " + stored,
                      0, "");
    }
    s.datastamp = core::writerecord(s.datafile, s.vehicle);
}

}  // namespace forms

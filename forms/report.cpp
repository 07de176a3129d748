// The printed summary: the lines as one print job, and the command that prints it.
#include "forms/report.h"

#include "forms/printer_notice.h"
#include "forms/vehicle_save.h"

#include <cctype>

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/summary.h"
#include "core/vehicles/data_file.h"

namespace forms {

namespace {

bool noVehicle(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.empty() || upper == "NONE";
}

void refuse(Env& env, int beeps, const char* message) {
    for (int i = 0; i < beeps; ++i) env.bell.beep();
    env.tk.msgBox(message, 0, "");
}

}  // namespace

std::string summaryReport(const core::VehicleRecord& r, core::CalendarDate date, const std::string& chain) {
    std::string report;
    for (const std::string& line : core::summaryLines(r, date, chain)) report += line + "\r\n";
    return report;
}

void printSummaryCommand(Env& env) {
    env.tk.msgBox("Be sure printer is ready and a file is loaded", 0, "");
    if (!env.printer.ready()) return printerNotReady(env);
    core::ProgramState& s = env.state;
    if (noVehicle(s.vehicle.name)) return refuse(env, 1, "No vehicle loaded, load vehicle first.");
    rereadVehicle(env);
    // A job that could not be sent whole answers like a printer found not ready.
    const std::string chain = core::latestChainValue(core::historyFileBeside(s.dataFile));
    if (!env.printer.print({"pxm summary: " + s.vehicle.name, summaryReport(s.vehicle, core::localDate(env.clock()), chain)}))
        printerNotReady(env);
}

}  // namespace forms

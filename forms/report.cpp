// The printed summary: its line builder and the command that prints it.
#include "forms/report.h"

#include "forms/printer_notice.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "core/datafile.h"
#include "core/numbers.h"

namespace forms {

namespace {


// The money totals add up in 32-bit wrapping arithmetic; the sum is
// formatted as the single-precision value it becomes.
float expenseTotal(const core::VehicleRecord& r) {
    const uint32_t sum = static_cast<uint32_t>(r.fueltotal) + static_cast<uint32_t>(r.mainttotal) +
                         static_cast<uint32_t>(r.misctotal);
    return static_cast<float>(static_cast<int32_t>(sum));
}

double businessPercent(const core::VehicleRecord& r) {
    if (r.totmiles <= 0) return 0;
    return static_cast<double>(r.busmiles) / static_cast<double>(r.totmiles) * 100;
}

std::string dateText(Date d) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
    return text;
}

class Lines {
public:
    void blank(int count = 1) {
        for (int i = 0; i < count; ++i) out_ += "\r\n";
    }
    // `text` starting at column `column`, counted from 1.
    void at(int column, const std::string& text) { out_ += std::string(static_cast<size_t>(column - 1), ' ') + text + "\r\n"; }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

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

std::string summaryReport(const core::VehicleRecord& r, Date date) {
    const std::string rule(59, '_');
    Lines l;
    l.blank(6);
    l.at(36, r.vehname);
    l.blank(3);
    l.at(24, "Date:" + dateText(date));
    l.blank(3);
    l.at(24, "EXPENSE RECORD");
    l.at(15, rule);
    l.blank();
    l.at(24, "Current Fuel total  = " + core::reportMoneyField(r.fueltotal));
    l.at(24, "Current Maint.total = " + core::reportMoneyField(r.mainttotal));
    l.at(24, "Current Misc. total = " + core::reportMoneyField(r.misctotal));
    l.blank(2);
    l.at(24, "Expense total =       " + core::reportMoneyField(expenseTotal(r)));
    l.blank(9);
    l.at(24, "MILEAGE RECORD");
    l.at(15, rule);
    l.blank();
    l.at(24, "Current Vehicle Mileage = " + core::plainNumber(r.vehmileage));
    l.blank(2);
    l.at(15, "Mileage Totals: ");
    l.blank();
    l.at(24, "To Date Business Miles   =          " + core::plainNumber(r.busmiles));
    l.blank();
    l.at(24, "To Date Personal Miles   =          " + core::plainNumber(r.persmiles));
    l.blank();
    l.at(24, "Total mileage recorded this year  = " + core::plainNumber(r.totmiles));
    l.blank();
    l.at(24, "Percent Business of year Total =     " + core::reportPercentField(businessPercent(r)) + "%");
    return l.take();
}

void printSummaryCommand(Env& env) {
    env.tk.msgBox("Be sure printer is ready and a file is loaded", 0, "");
    if (!env.printer.ready()) return printerNotReady(env);
    core::ProgramState& s = env.state;
    if (noVehicle(s.vehicle.vehname)) return refuse(env, 1, "No vehicle loaded, load vehicle first.");
    s.datastamp = core::readrecord(s.datafile, s.vehicle);
    // A job that could not be sent whole answers like a printer found not ready.
    if (!env.printer.print({"pxm summary: " + s.vehicle.vehname, summaryReport(s.vehicle, env.today())}))
        printerNotReady(env);
}

}  // namespace forms

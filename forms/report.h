#pragma once
// The printed one-page summary of the current vehicle: the main menu's
// fourth choice, and the 47 lines it sends to the printer.
#include <string>

#include "core/numbers/calendar.h"
#include "core/vehicles/state.h"
#include "forms/env.h"

namespace forms {

// The report's 47 lines, each ended by CR LF, no page feed; `chain` is the
// history's latest chain value, empty when it has none.
std::string summaryReport(const core::VehicleRecord& record, core::CalendarDate date, const std::string& chain = "");

// The notice, the printer and vehicle checks, the re-read of the current
// data file, and the report as one print job, with the latest chain value
// of the history beside the data file.
void printSummaryCommand(Env& env);

}  // namespace forms

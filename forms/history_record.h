#pragma once
// The history line of each save, written beside the vehicle file once the
// save has succeeded, and its chain value kept outside the data directory
// (core/history/kept_chain.h). A failure to write it undoes nothing: the
// user is told in one message box why it failed and the program goes on.
#include <string>

#include "core/history/history.h"
#include "forms/env.h"

namespace forms {

// After an expense or mileage save of `file` that turned `before` into
// `after`; a save that changed nothing adds no line.
void recordSave(Env& env, core::HistoryEvent event, const std::string& file, const core::VehicleRecord& before,
                const core::VehicleRecord& after);

// After a new vehicle was stored in `file`: its totals as they read back.
void recordAdded(Env& env, const std::string& file, const core::VehicleRecord& vehicle);

// The file manager's delete of `file`, then the history line with the
// totals it held, then the vehicle's reminders, all or nothing across a
// kill (core/history/vehicle_deletion.h). Its failures are those of the
// delete alone.
void deleteRecorded(Env& env, const std::string& file);

}  // namespace forms

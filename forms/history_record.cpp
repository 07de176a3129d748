#include "forms/history_record.h"

#include <optional>

#include "core/files/paths.h"
#include "core/history/kept_chain.h"
#include "core/history/vehicle_deletion.h"
#include "core/vehicles/data_file.h"
#include "forms/reminders_record.h"

namespace forms {
namespace {

// True when the line is written; else the user is told why not.
bool append(Env& env, const std::string& file, const core::CsvRecord& row) {
    const std::string history = core::historyFileBeside(file);
    try {
        core::keepChainValue(core::directoryOf(history), core::appendHistory(history, row, env.files));
        return true;
    } catch (const core::DataFileError& e) {
        env.tk.msgBox("The history could not be written: " + e.failure() + " (" + e.file() +
                          ").\rThe save itself is done.",
                      0, "");
        return false;
    }
}

}  // namespace

void recordSave(Env& env, core::HistoryEvent event, const std::string& file, const core::VehicleRecord& before,
                const core::VehicleRecord& after) {
    if (auto row = core::changeRow(event, file, before, after, env.clock())) append(env, file, *row);
}

void recordAdded(Env& env, const std::string& file, const core::VehicleRecord& vehicle) {
    // The totals as the file reads back, which a typed value may not be
    // (12345678 is stored as 1.234568E+07): the line must agree with the file.
    const core::VehicleRecord stored = core::readableRecord(file).value_or(vehicle);
    append(env, file, core::vehicleRow(core::HistoryEvent::Added, file, stored, env.clock()));
}

void deleteRecorded(Env& env, const std::string& file) {
    // A file that cannot be read still gets deleted; its line then has no
    // name or totals.
    const std::optional<core::VehicleRecord> held = core::readableRecord(file);
    core::setAside(file);
    // Without its line, the file set aside waits for the next start to write it.
    if (append(env, file, core::vehicleRow(core::HistoryEvent::Deleted, file, held, env.clock())))
        core::dropSetAside(file);
    dropReminders(env, file, held);
}

}  // namespace forms

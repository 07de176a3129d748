#pragma once
// The history of saves: history.csv beside the vehicle files, one CSV line
// appended after each save that changed a vehicle file. The file is only
// ever appended to; a missing one is started again with its header.
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/csv.h"
#include "core/state.h"

namespace core {

enum class HistoryEvent { Expenses, Mileage, Added, Deleted };

// The columns of every history line, in order.
enum HistoryColumn : std::size_t {
    kTime, kSlot, kVehicle, kEvent,
    kFuelAdded, kMaintenanceAdded, kMiscAdded, kBusinessAdded, kPersonalAdded, kOdometerStart, kOdometerEnd,
    kFuel, kMaintenance, kMisc, kBusinessMiles, kPersonalMiles, kOdometer, kTotalMiles,
    kHistoryColumns
};

// The header line's fields.
const CsvRecord& historyHeader();

// Local time in ISO 8601 with its offset from UTC: 2026-03-07T14:05:09+01:00.
std::string localTimestamp(std::time_t when);

// The slot 1..5 of a vehicle file named VEH.001..VEH.005 (with or without
// a directory in front); 0 for any other name.
int slotOfFile(const std::string& file);

// history.csv in the directory of `dataFile`.
std::string historyFileBeside(const std::string& dataFile);

// The line for an expense or mileage save of `file` that turned `before`
// into `after`: the amounts the event added and the totals after it.
// Nothing when the save left the record as it was.
std::optional<CsvRecord> changeRow(HistoryEvent event, const std::string& file, const VehicleRecord& before,
                                   const VehicleRecord& after, std::time_t when);

// The line for a vehicle added to or deleted from `file`, with its totals;
// name and totals empty when they could not be read.
CsvRecord vehicleRow(HistoryEvent event, const std::string& file, const std::optional<VehicleRecord>& vehicle,
                     std::time_t when);

// Appends `row` (and the header first when the file is new or empty) in one
// write, flushed to disk. A line left unfinished by a crash is ended first,
// so it stays a line of its own. A failure is a DataFileError naming
// `historyFile`; the file then holds at most an unfinished last line.
void appendHistory(const std::string& historyFile, const CsvRecord& row);

// Every complete line of the history, oldest first, without the header. A
// missing file has none; lines that are not history lines (an unfinished
// last one, one a crash cut short) are skipped. A file that cannot be read
// is a DataFileError.
std::vector<CsvRecord> readHistory(const std::string& historyFile);

}  // namespace core

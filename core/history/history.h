#pragma once
// The history of saves: history.csv beside the vehicle files, one CSV line
// appended after each save that changed a vehicle file. The file is only
// ever appended to; a missing one is started again with its header. Each
// line ends in its chain value (history_chain.h); lines written before the
// chain have none.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_ops.h"
#include "core/text/csv.h"
#include "core/vehicles/state.h"

namespace core {

// Closed ends a vehicle's year in the archive of a closed year, Opened
// starts its next year in the live history. Trip is a mileage save of one
// trip of the log (trips.csv), or of a correction that moved its miles.
// Adopted takes in a vehicle that was stored before its slot had any
// history line, with its totals as they were found.
enum class HistoryEvent { Expenses, Mileage, Added, Deleted, Closed, Opened, Trip, Adopted };

// The columns of every history line, in order.
enum HistoryColumn : std::size_t {
    kTime, kSlot, kVehicle, kEvent,
    kFuelAdded, kMaintenanceAdded, kMiscAdded, kBusinessAdded, kPersonalAdded, kOdometerStart, kOdometerEnd,
    kFuel, kMaintenance, kMisc, kBusinessMiles, kPersonalMiles, kOdometer, kTotalMiles,
    kHistoryColumns,
    // What the first chained line of a history continues, before its chain
    // value: for an opened line, the closed year, as the archive's folder
    // name and the chain value of its last line; for another, the lines
    // without a chain before it, as their count and the SHA-256 of their
    // text (history_chain.h: UnchainedLines). Its chain value is computed
    // after that one.
    kContinues = kHistoryColumns, kContinuesChain,
    kOpenedColumns
};

// The header line's fields, without the chain: --history --csv prints these.
const CsvRecord& historyHeader();

// The header line of history.csv: the fields above, then "chain".
const CsvRecord& chainedHistoryHeader();

bool isHistoryHeader(const CsvRecord& fields);

// True for a history line: the columns above, without a chain (written
// before the chain was kept) or with it as the last field; the first
// chained line may carry what it continues before the chain.
bool isHistoryRow(const CsvRecord& fields);

// The same test on a line of `columns` fields with these slot and event.
bool isHistoryShape(std::size_t columns, std::string_view slot, std::string_view event);

// An amount or a total of a line (of the history, or of a log kept as it
// is) as a number: the whole number the field starts with, 0 for an
// amount left empty.
int64_t amountOf(const std::string& field);

// The chain value a history line ends in; empty for a line without one.
std::string chainOf(const CsvRecord& row);

// history.csv in the directory of `dataFile`.
std::string historyFileBeside(const std::string& dataFile);

// The line for an expense, mileage or trip save of `file` that turned
// `before` into `after`: the amounts the event added and the totals after it.
// Nothing when the save left the record as it was.
std::optional<CsvRecord> changeRow(HistoryEvent event, const std::string& file, const VehicleRecord& before,
                                   const VehicleRecord& after, std::time_t when);

// The line for a vehicle added to or deleted from `file`, with its totals;
// name and totals empty when they could not be read.
CsvRecord vehicleRow(HistoryEvent event, const std::string& file, const std::optional<VehicleRecord>& vehicle,
                     std::time_t when);

// The lines a close writes for `vehicle` in `file`: Closed in the archive
// with the totals archived, Opened in the live history with the new year's
// totals and the link to the archive `continues` ending in `continuesChain`.
CsvRecord closedRow(const std::string& file, const VehicleRecord& vehicle, std::time_t when);

// The line that adopts `vehicle`, found in `file` with no history line of
// its slot, with its totals as found.
CsvRecord adoptedRow(const std::string& file, const VehicleRecord& vehicle, std::time_t when);
CsvRecord openedRow(const std::string& file, const VehicleRecord& vehicle, const std::string& continues,
                    const std::string& continuesChain, std::time_t when);

// Appends `row` to history.csv as appendChained (history_chain.h) does:
// the header first when the file is new or empty, in one write, flushed,
// chained to the last line; a torn last line cut off; the first chained
// line after lines without a chain recording them (kContinues); a failure
// a DataFileError naming `historyFile`, the file cut back as it was.
// Returns the line's chain value.
std::string appendHistory(const std::string& historyFile, const CsvRecord& row,
                          const FileOps& ops = systemFileOps());

// Every history line at once, as OpenHistory::forEachRow (history_lines.h)
// gives them: for a history known to be small.
std::vector<CsvRecord> readHistory(const std::string& historyFile);

}  // namespace core

// Writing and reading history.csv.
#include "core/history/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/files/descriptor.h"
#include "core/files/file_ops.h"
#include "core/files/paths.h"
#include "core/files/file_io.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/numbers/calendar.h"
#include "core/text/cp437.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

constexpr size_t kLongestLine = 4096;

constexpr const char* kEventNames[] = {"expenses", "mileage", "added", "deleted", "closed", "opened", "adopted"};

std::string eventName(HistoryEvent event) { return kEventNames[static_cast<int>(event)]; }

bool isEventName(std::string_view text) {
    for (const char* name : kEventNames)
        if (text == name) return true;
    return false;
}

CsvRecord startRow(HistoryEvent event, const std::string& file, std::time_t when) {
    CsvRecord row(kHistoryColumns);
    row[kTime] = localTimestamp(when);
    row[kSlot] = std::to_string(slotOfFile(file));
    row[kEvent] = eventName(event);
    return row;
}

void putVehicle(CsvRecord& row, const VehicleRecord& v) {
    row[kVehicle] = cp437::toUtf8(v.vehname);
    row[kFuel] = std::to_string(v.fueltotal);
    row[kMaintenance] = std::to_string(v.mainttotal);
    row[kMisc] = std::to_string(v.misctotal);
    row[kBusinessMiles] = std::to_string(v.busmiles);
    row[kPersonalMiles] = std::to_string(v.persmiles);
    row[kOdometer] = std::to_string(v.vehmileage);
    row[kTotalMiles] = std::to_string(v.totmiles);
}

std::string difference(int32_t before, int32_t after) { return std::to_string(int64_t{after} - before); }

// The length of the file of `size` bytes up to the end of its last
// complete line: `size` itself when it ends with a line end; -1 when its
// unfinished end is longer than any history line, so no append of ours
// left it.
off_t completeLength(int fd, off_t size) {
    const off_t from = std::max<off_t>(0, size - static_cast<off_t>(kLongestLine));
    std::string tail(static_cast<size_t>(size - from), '\0');
    if (::pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) return size;
    const size_t lastEnd = tail.rfind('\n');
    if (lastEnd != std::string::npos) return from + static_cast<off_t>(lastEnd) + 1;
    return from == 0 ? 0 : -1;
}

}  // namespace

const CsvRecord& historyHeader() {
    static const CsvRecord header = {
        "time", "slot", "vehicle", "event", "fuel_added", "maintenance_added", "misc_added", "business_added",
        "personal_added", "odometer_start", "odometer_end", "fuel", "maintenance", "misc", "business_miles",
        "personal_miles", "odometer", "total_miles"};
    return header;
}

const CsvRecord& chainedHistoryHeader() {
    static const CsvRecord header = [] {
        CsvRecord fields = historyHeader();
        fields.push_back("chain");
        return fields;
    }();
    return header;
}

bool isHistoryHeader(const CsvRecord& fields) { return fields == historyHeader() || fields == chainedHistoryHeader(); }

bool isHistoryShape(std::size_t columns, std::string_view slot, std::string_view event) {
    const bool counted = columns == kHistoryColumns || columns == kHistoryColumns + 1 || columns == kOpenedColumns + 1;
    return counted && slot.size() == 1 && slot[0] >= '1' && slot[0] <= '0' + kSlotCount && isEventName(event);
}

bool isHistoryRow(const CsvRecord& row) {
    return row.size() >= kHistoryColumns && isHistoryShape(row.size(), row[kSlot], row[kEvent]);
}

std::string chainOf(const CsvRecord& row) { return row.size() > kHistoryColumns ? row.back() : std::string(); }

std::string historyFileBeside(const std::string& dataFile) {
    return inDirectory(directoryOf(dataFile), kHistoryFileName);
}

std::optional<CsvRecord> changeRow(HistoryEvent event, const std::string& file, const VehicleRecord& before,
                                   const VehicleRecord& after, std::time_t when) {
    if (before == after) return std::nullopt;
    CsvRecord row = startRow(event, file, when);
    putVehicle(row, after);
    if (event == HistoryEvent::Expenses) {
        row[kFuelAdded] = difference(before.fueltotal, after.fueltotal);
        row[kMaintenanceAdded] = difference(before.mainttotal, after.mainttotal);
        row[kMiscAdded] = difference(before.misctotal, after.misctotal);
    } else {
        row[kBusinessAdded] = difference(before.busmiles, after.busmiles);
        row[kPersonalAdded] = difference(before.persmiles, after.persmiles);
        row[kOdometerStart] = std::to_string(before.vehmileage);
        row[kOdometerEnd] = std::to_string(after.vehmileage);
    }
    return row;
}

CsvRecord vehicleRow(HistoryEvent event, const std::string& file, const std::optional<VehicleRecord>& vehicle,
                     std::time_t when) {
    CsvRecord row = startRow(event, file, when);
    if (vehicle) putVehicle(row, *vehicle);
    return row;
}

CsvRecord closedRow(const std::string& file, const VehicleRecord& vehicle, std::time_t when) {
    return vehicleRow(HistoryEvent::Closed, file, vehicle, when);
}

CsvRecord adoptedRow(const std::string& file, const VehicleRecord& vehicle, std::time_t when) {
    return vehicleRow(HistoryEvent::Adopted, file, vehicle, when);
}

CsvRecord openedRow(const std::string& file, const VehicleRecord& vehicle, const std::string& continues,
                    const std::string& continuesChain, std::time_t when) {
    CsvRecord row = vehicleRow(HistoryEvent::Opened, file, vehicle, when);
    row.push_back(continues);
    row.push_back(continuesChain);
    return row;
}

std::string appendHistory(const std::string& historyFile, const CsvRecord& row, const FileOps& ops) {
    // Not blocking in open: a FIFO put in the file's place must fail, not hang.
    Descriptor file(openDataFile(historyFile, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK));
    const int fd = file.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) failFile(historyFile, errno);
    std::string text;
    std::string previous = lastChainValue(fd, info.st_size, historyFile);
    // A last line a crash left unfinished was never a whole line: it goes,
    // rather than be completed by this one into a line with wrong figures.
    // An unfinished end too long to be one of ours is ended and kept.
    off_t kept = info.st_size == 0 ? 0 : completeLength(fd, info.st_size);
    int error = 0;
    if (kept < 0) {
        kept = info.st_size;
        text = "\r\n";
    } else if (kept < info.st_size && ops.truncate(fd, kept) != 0) {
        error = errno;
    }
    if (kept == 0) text = csvLine(chainedHistoryHeader());
    CsvRecord line = row;
    if (previous.empty() && kept > 0 && error == 0 && row.size() == kHistoryColumns) {
        // Lines without a chain stand before: this first chained line records them.
        UnchainedLines before;
        forEachLineFrom(fd, 0, historyFile, [&](const HistoryLine& l) { before.take(l); });
        if (before.any()) {
            line.push_back(std::to_string(before.lines()));
            line.push_back(before.hash());
        }
    }
    text += chainedLine(previous, line);
    if (error == 0) error = writeAll(ops, fd, text);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    // Cut back to what was there, so that no part of the line stays to be
    // taken later for a line of its own.
    if (error != 0 && ops.truncate(fd, kept) == 0) ops.sync(fd);
    error = closeWritten(ops, file.release(), error);
    if (error != 0) failFile(historyFile, error);
    // A new file's directory entry made durable.
    if (info.st_size == 0) syncDirectory(directoryOf(historyFile));
    return previous;
}

std::vector<CsvRecord> readHistory(const std::string& historyFile) {
    std::vector<CsvRecord> rows;
    OpenHistory(historyFile).forEachRow([&](const CsvRecord& row) { rows.push_back(row); });
    return rows;
}

}  // namespace core

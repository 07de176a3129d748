#include "core/trips/trip_save.h"

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/history/kept_chain.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "core/vehicles/miles_booking.h"

namespace core {
namespace {

struct Files {
    std::string trips, history, vehicle;
    Files(const std::string& dataDir, int slot)
        : trips(inDirectory(dataDir, kTripsFileName)),
          history(inDirectory(dataDir, kHistoryFileName)),
          vehicle(inDirectory(dataDir, slotFileName(slot))) {}
};

// Cuts `file` back to `length`, undoing an append. False when that failed.
bool cutBack(const std::string& file, off_t length, const FileOps& ops) {
    try {
        Descriptor fd(openDataFile(file, O_RDWR | O_NONBLOCK));
        int error = ops.truncate(fd.get(), length) == 0 ? 0 : errno;
        if (error == 0 && ops.sync(fd.get()) != 0) error = errno;
        return closeWritten(ops, fd.release(), error) == 0;
    } catch (const DataFileError&) {
        return false;
    }
}

// The history line of a trip line recorded as `recorded` (its own text).
CsvRecord historyRow(const std::string& vehicleFile, const VehicleRecord& before, const VehicleRecord& after,
                     const std::string& recorded) {
    CsvRecord row = *changeRow(HistoryEvent::Trip, vehicleFile, before, after, 0);
    row[kTime] = recorded;
    return row;
}

// Writes the plan's line, then its booking. A step that fails undoes those
// before it; the failure is thrown on.
void record(const Files& files, const TripPlan& plan, const FileOps& ops) {
    const off_t kept = appendChained(files.trips, plan.row, tripsLineFormat(), ops);
    if (plan.after == plan.before) return;
    try {
        writeRecord(files.vehicle, plan.after, ops);
    } catch (const DataFileError&) {
        cutBack(files.trips, kept, ops);
        throw;
    }
    try {
        keepChainValue(directoryOf(files.history),
                       appendHistory(files.history, historyRow(files.vehicle, plan.before, plan.after,
                                                               plan.row[kTripRecorded]), ops));
    } catch (const DataFileError&) {
        // Left as it is when the vehicle file cannot be put back: the next
        // trip recorded books the line's history then.
        try {
            writeRecord(files.vehicle, plan.before, ops);
            cutBack(files.trips, kept, ops);
        } catch (const DataFileError&) {
        }
        throw;
    }
}

// Why nothing may be recorded for the vehicle file `file`, or empty; its
// record into `vehicle`.
std::string vehicleRefusal(const std::string& dataDir, const std::string& file, VehicleRecord& vehicle) {
    if (const auto year = closedYearOf(dataDir.empty() ? "." : dataDir)) return closedYearRefusal(*year);
    const std::optional<VehicleRecord> stored = storedVehicle(file);
    if (!stored) return file + ": no vehicle stored (empty slot)";
    vehicle = *stored;
    return {};
}

TripResult recordPlan(const Files& files, const TripPlan& plan, const FileOps& ops, std::vector<std::string> warnings) {
    TripResult result{plan.refusal, 0, std::move(warnings)};
    if (!result.done()) return result;
    record(files, plan, ops);
    result.number = static_cast<uint32_t>(std::stoul(plan.row[kTripNumber]));
    result.warnings.insert(result.warnings.end(), plan.warnings.begin(), plan.warnings.end());
    return result;
}

// The totals of a history line as a record named `name`.
VehicleRecord totalsOf(const CsvRecord& row, const std::string& name) {
    auto number = [&](std::size_t column) { return static_cast<int32_t>(amountOf(row[column])); };
    return {name,          number(kFuel),          number(kMaintenance), number(kMisc),
            number(kBusinessMiles), number(kPersonalMiles), number(kOdometer), number(kTotalMiles)};
}

}  // namespace

TripResult addTrip(const std::string& dataDir, const TripEntry& entry, std::time_t now, const FileOps& ops) {
    const Files files(dataDir, entry.slot);
    VehicleRecord vehicle;
    if (std::string refusal = vehicleRefusal(dataDir, files.vehicle, vehicle); !refusal.empty()) return {refusal, 0, {}};
    std::vector<std::string> warnings;
    if (std::optional<std::string> settled = settleInterruptedTrip(dataDir, ops)) {
        warnings.push_back(*settled);
        vehicleRefusal(dataDir, files.vehicle, vehicle);
    }
    const TripLog log(files.trips);
    return recordPlan(files, planTrip(log, vehicle, entry, now), ops, std::move(warnings));
}

TripResult correctTrip(const std::string& dataDir, uint32_t number, const TripChanges& changes, std::time_t now,
                       const FileOps& ops) {
    std::vector<std::string> warnings;
    if (const auto year = closedYearOf(dataDir.empty() ? "." : dataDir)) return {closedYearRefusal(*year), 0, {}};
    if (std::optional<std::string> settled = settleInterruptedTrip(dataDir, ops)) warnings.push_back(*settled);
    const TripLog log(inDirectory(dataDir, kTripsFileName));
    const TripLine* line = log.numbered(number);
    const TripLine* trip = line ? log.tripOf(*line) : nullptr;
    if (trip == nullptr)
        return {"no trip " + std::to_string(number) + " in " + inDirectory(dataDir, kTripsFileName), 0, warnings};
    const Files files(dataDir, trip->figures.slot);
    VehicleRecord vehicle;
    if (std::string refusal = vehicleRefusal(dataDir, files.vehicle, vehicle); !refusal.empty())
        return {refusal, 0, warnings};
    return recordPlan(files, planCorrection(log, vehicle, *trip, changes, now), ops, std::move(warnings));
}

namespace {

// What a trip line books: its miles, and the odometer it moves from and to.
struct Booking {
    int64_t business = 0;
    int64_t personal = 0;
    bool moves = false;  // the line sets the odometer's readings
    int32_t from = 0;
    int32_t to = 0;

    bool changesNothing() const { return business == 0 && personal == 0 && (!moves || from == to); }
};

// What `line` books, beyond what the line before it counted for `trip`.
Booking bookingOf(const TripLog& log, const TripLine& line, const TripLine& trip) {
    const TripFigures& now = line.figures;
    const TripFigures* was = line.isCorrection() ? &log.countingBefore(trip, line).figures : nullptr;
    Booking b;
    b.business = now.business() - (was ? was->business() : 0);
    b.personal = now.personal() - (was ? was->personal() : 0);
    b.moves = was == nullptr || was->start != now.start || was->end != now.end;
    b.from = was ? was->end : now.found();
    b.to = now.end;
    return b;
}

// The last line of slot `slot` in the history, if it has one.
std::optional<CsvRecord> lastLineOfSlot(const std::string& historyFile, int slot) {
    const std::string number = std::to_string(slot);
    std::optional<CsvRecord> latest;
    OpenHistory(historyFile).forEachRow([&](const CsvRecord& row) {
        if (row[kSlot] == number) latest = row;
    });
    return latest;
}

// Whether `row` is the history line of the trip line recorded at
// `recorded`, booking `b`.
bool booksTripLine(const CsvRecord& row, const std::string& recorded, const Booking& b) {
    return row[kEvent] == "trip" && row[kTime] == recorded && amountOf(row[kBusinessAdded]) == b.business &&
           amountOf(row[kPersonalAdded]) == b.personal && (!b.moves || amountOf(row[kOdometerEnd]) == b.to);
}

// The vehicle's record before the line: the slot's last history line;
// without one, the vehicle file less the line's miles where its odometer
// says it was written already.
VehicleRecord recordBefore(const VehicleRecord& vehicle, const std::optional<CsvRecord>& latest, const Booking& b) {
    if (latest) return totalsOf(*latest, vehicle.name);
    if (b.moves && b.from != b.to && vehicle.odometer == b.to)
        return bookMiles(vehicle, -b.business, -b.personal, b.from).value_or(vehicle);
    return vehicle;
}

// `before` with the line booked: none where its odometer does not stand
// where the line moves it from, or the totals would not fit.
std::optional<VehicleRecord> bookedAfter(const VehicleRecord& before, const Booking& b) {
    if (b.moves && before.odometer != b.from) return std::nullopt;
    return bookMiles(before, b.business, b.personal, b.moves ? b.to : before.odometer);
}

}  // namespace

std::optional<std::string> settleInterruptedTrip(const std::string& dataDir, const FileOps& ops) {
    if (closedYearOf(dataDir.empty() ? "." : dataDir)) return std::nullopt;  // nothing changes there
    const TripLog log(inDirectory(dataDir, kTripsFileName));
    if (log.lines().empty()) return std::nullopt;
    const TripLine& last = log.lines().back();
    const TripLine* trip = log.tripOf(last);
    if (trip == nullptr || last.recorded == 0) return std::nullopt;
    const Booking booking = bookingOf(log, last, *trip);
    if (booking.changesNothing()) return std::nullopt;

    const Files files(dataDir, last.figures.slot);
    const std::optional<CsvRecord> latest = lastLineOfSlot(files.history, last.figures.slot);
    const std::string recorded = log.field(last, kTripRecorded);
    if (latest && booksTripLine(*latest, recorded, booking)) return std::nullopt;
    // Something of the vehicle came after the line: it is no longer the last word.
    if (latest && parseTimestamp((*latest)[kTime]).value_or(0) > last.recorded) return std::nullopt;

    const std::string told = "trip line " + std::to_string(last.figures.number) + " (" + recorded + ")";
    const std::optional<VehicleRecord> stored = storedVehicle(files.vehicle);
    if (!stored) return told + " was never booked: " + files.vehicle + " holds no vehicle";
    const VehicleRecord& vehicle = *stored;
    const VehicleRecord before = recordBefore(vehicle, latest, booking);
    const std::optional<VehicleRecord> booked = bookedAfter(before, booking);
    if (!booked) return told + " was never booked, and " + files.vehicle + " has moved on: --verify names it";
    if (vehicle == before) {
        writeRecord(files.vehicle, *booked, ops);
    } else if (vehicle != *booked) {
        return told + " was never booked, and " + files.vehicle + " has changed since: --verify names it";
    }
    keepChainValue(directoryOf(files.history),
                   appendHistory(files.history, historyRow(files.vehicle, before, *booked, recorded), ops));
    return told + ", cut short by an interruption, is booked now into " + files.vehicle + " and " + files.history;
}

}  // namespace core

#pragma once
// Recording a trip or a correction in a data directory: the trip line in
// trips.csv, the vehicle file rewritten with the miles booked (the safe
// save), and the history line whose event is "trip". The caller holds the
// data directory's lock. The three files change all together or not at
// all: a failure undoes the steps before it, and a trip line that an
// interruption left without its booking is booked by the next trip
// recorded, before anything else.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_ops.h"
#include "core/trips/trip_rules.h"

namespace core {

struct TripResult {
    std::string refusal;                // why nothing was written; empty when it was done
    uint32_t number = 0;                // the number of the line written
    std::vector<std::string> warnings;  // one line each
    bool done() const { return refusal.empty(); }
};

// Records `entry` in `dataDir` ("" for the current directory) at `now`. A
// trip the rules refuse (trip_rules.h), an empty slot or a closed year is
// a refusal; a file that cannot be read or written a DataFileError, with
// every file as it was.
TripResult addTrip(const std::string& dataDir, const TripEntry& entry, std::time_t now,
                   const FileOps& ops = systemFileOps());

// Records a correction of trip `number` (a correction's number stands for
// the trip it corrects), the same way.
TripResult correctTrip(const std::string& dataDir, uint32_t number, const TripChanges& changes, std::time_t now,
                       const FileOps& ops = systemFileOps());

// Books the last trip line of `dataDir` when an interruption kept it from
// its vehicle file or its history line, and nothing has happened to the
// vehicle since. What it did, or why it could not, as one line; nothing
// when the log is whole.
std::optional<std::string> settleInterruptedTrip(const std::string& dataDir, const FileOps& ops = systemFileOps());

}  // namespace core

// --correct-trip=NUMBER: a correction of trip NUMBER with its --reason and
// the fields it changes recorded, and its number printed.
#include <cstdint>
#include <ctime>
#include <iostream>

#include "app/outputs/outputs.h"
#include "app/outputs/trip_line.h"
#include "core/files/file_failure.h"
#include "core/trips/trips_file.h"
#include "core/vehicles/data_dir_files.h"

namespace app::outputs {

bool correctTrip(const Options& o) {
    const Options::TripFields& f = o.trip;
    core::TripChanges changes;
    // Unlike a new trip, a correction has no default date: a field not given stays empty here
    // instead of being filled in.
    changes.date = o.reminder.date;
    if (f.start) {
        changes.start = readingOf("start", *f.start);
        if (!changes.start) return false;
    }
    if (f.end) {
        changes.end = readingOf("end", *f.end);
        // An empty changes.end also stands for an end not given, so without this return an
        // unusable reading would pass as no change to the end.
        if (!changes.end) return false;
    }
    if (f.kind) changes.kind = core::tripKindNamed(*f.kind);
    // The optionals are copied whole, which keeps a field given as empty text distinct from one
    // not given.
    changes.from = f.from;
    changes.to = f.to;
    changes.purpose = f.purpose;
    changes.party = f.party;
    changes.driver = f.driver;
    changes.note = o.reminder.note;
    changes.reason = f.reason.value_or("");
    try {
        return toldOf(core::correctTrip("", static_cast<uint32_t>(f.correcting), changes, std::time(nullptr)));
    } catch (const core::DataFileError& e) {
        return core::report(std::cerr, e);
    }
}

}  // namespace app::outputs

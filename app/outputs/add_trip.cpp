// --add-trip: the trip of --slot, --end, --kind and its other fields
// recorded, and its number printed.
#include <ctime>
#include <iostream>
#include <optional>

#include "app/outputs/outputs.h"
#include "app/outputs/trip_line.h"
#include "core/files/file_failure.h"
#include "core/trips/trips_file.h"
#include "core/vehicles/data_dir_files.h"

namespace app::outputs {

// Slot, end reading and kind are dereferenced unchecked, so this must run only after parsing has
// refused a command line that lacks one of them.
bool addTrip(const Options& o) {
    const std::time_t now = std::time(nullptr);
    const Options::TripFields& f = o.trip;
    core::TripEntry entry;
    entry.slot = *o.reminder.slot;
    // The default date and the time handed to core::addTrip come from the same clock reading, so a
    // run that straddles midnight cannot date the trip on one day and record it on another.
    entry.date = o.reminder.date.value_or(core::localDate(now));
    if (f.start) {
        entry.start = readingOf("start", *f.start);
        // An absent start leaves entry.start empty, but one given that yields no reading ends the
        // run before anything is recorded.
        if (!entry.start) return false;
    }
    const std::optional<int32_t> end = readingOf("end", *f.end);
    if (!end) return false;
    entry.end = *end;
    entry.kind = *core::tripKindNamed(*f.kind);
    entry.from = f.from.value_or("");
    entry.to = f.to.value_or("");
    entry.purpose = f.purpose.value_or("");
    entry.party = f.party.value_or("");
    entry.driver = f.driver.value_or("");
    entry.note = o.reminder.note.value_or("");
    try {
        return toldOf(core::addTrip("", entry, now));
    } catch (const core::DataFileError& e) {
        return core::report(std::cerr, e);
    }
}

}  // namespace app::outputs

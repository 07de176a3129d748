/*
 * Turns command-line options into a new trip or a correction and hands it to the trip log.
 * Readings are converted first, so one that does not fit is refused before the log is called. The
 * log's answer then goes through told, which yields the line's number or the refusal, while a
 * DataFileError is caught around that call and reported.
 */
#include "app/trip_commands.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "core/files/file_failure.h"
#include "core/trips/trip_save.h"
#include "core/vehicles/data_dir_files.h"

namespace app {
namespace {

// A reading of digits alone (options.cpp checked them) as whole miles;
// nothing when it does not fit the 32 bits a vehicle's odometer holds.
std::optional<int32_t> reading(const std::string& digits) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Digits beyond 2147483647 set an error, and an empty string does too; the second test rejects
    // text with anything left over after the number.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool refuse(std::ostream& err, const std::string& why) {
    err << "pxm: " << why << '\n';
    return false;
}

std::string tooLarge(const char* what, const std::string& digits) {
    return std::string("the ") + what + " " + digits + " does not fit the whole miles pxm keeps (at most " +
           std::to_string(std::numeric_limits<int32_t>::max()) + ")";
}

bool told(const core::TripResult& result, std::ostream& out, std::ostream& err) {
    for (const std::string& warning : result.warnings) err << "pxm: warning: " << warning << '\n';
    // Warnings have already been written by now, so a refused trip can show both.
    if (!result.done()) return refuse(err, result.refusal);
    out << result.number << '\n';
    return true;
}

}  // namespace

bool addTrip(const Options& o, std::time_t now, std::ostream& out, std::ostream& err) {
    const Options::TripFields& f = o.trip;
    core::TripEntry entry;
    // Slot, end and kind are dereferenced without a check, so the options must hold them, and the
    // kind must be a name tripKindNamed knows.
    entry.slot = *o.reminder.slot;
    entry.date = o.reminder.date.value_or(core::localDate(now));
    if (f.start) {
        // The start may be left out. Testing inside this branch keeps a missing start apart from
        // one that does not fit.
        entry.start = reading(*f.start);
        if (!entry.start) return refuse(err, tooLarge("start", *f.start));
    }
    const std::optional<int32_t> end = reading(*f.end);
    if (!end) return refuse(err, tooLarge("end", *f.end));
    entry.end = *end;
    entry.kind = *core::tripKindNamed(*f.kind);
    entry.from = f.from.value_or("");
    entry.to = f.to.value_or("");
    entry.purpose = f.purpose.value_or("");
    entry.party = f.party.value_or("");
    entry.driver = f.driver.value_or("");
    entry.note = o.reminder.note.value_or("");
    try {
        return told(core::addTrip("", entry, now), out, err);
    } catch (const core::DataFileError& e) {
        return core::report(err, e);
    }
}

bool correctTrip(const Options& o, std::time_t now, std::ostream& out, std::ostream& err) {
    const Options::TripFields& f = o.trip;
    // Fields not given stay unset here instead of becoming empty strings as in addTrip, so a
    // correction can tell "not mentioned" from "given as empty".
    core::TripChanges changes;
    changes.date = o.reminder.date;
    if (f.start) {
        changes.start = reading(*f.start);
        if (!changes.start) return refuse(err, tooLarge("start", *f.start));
    }
    if (f.end) {
        changes.end = reading(*f.end);
        if (!changes.end) return refuse(err, tooLarge("end", *f.end));
    }
    if (f.kind) changes.kind = core::tripKindNamed(*f.kind);
    changes.from = f.from;
    changes.to = f.to;
    changes.purpose = f.purpose;
    changes.party = f.party;
    changes.driver = f.driver;
    changes.note = o.reminder.note;
    changes.reason = f.reason.value_or("");
    try {
        // The cast does not check its range: the line number must already fit uint32_t.
        return told(core::correctTrip("", static_cast<uint32_t>(f.correcting), changes, now), out, err);
    } catch (const core::DataFileError& e) {
        return core::report(err, e);
    }
}

}  // namespace app

// Any bytes as trips.csv: the log, its listing, its pages and its check
// read it without a crash or a hang, and a trip recorded after whatever is
// there keeps every trip line that was there, under a number of its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/files/file_failure.h"
#include "core/trips/mileage_log.h"
#include "core/trips/trip_log.h"
#include "core/trips/trip_save.h"
#include "core/trips/trips_listing.h"
#include "core/trips/trips_verify.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    putInput("trips.csv", data, size);
    testing_support::writeFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    std::remove("history.csv");
    try {
        const core::TripLog before("trips.csv");
        std::ostringstream out, err;
        core::printTrips("", std::nullopt, core::ListingLayout::Csv, out, err);
        core::printTrips("", 1, core::ListingLayout::Table, out, err);
        core::printMileageLog("", 1, {2026, 3, 7}, out, err);
        core::verifyTrips("");
        core::TripEntry entry;
        entry.slot = 1;
        entry.date = {2026, 3, 7};
        entry.end = 99999;
        entry.kind = core::TripKind::Personal;
        // Flushing to disk adds nothing here but time.
        static const core::FileOps ops = [] {
            core::FileOps o = core::systemFileOps();
            o.sync = [](int) { return 0; };
            return o;
        }();
        const core::TripResult result = core::addTrip("", entry, 1772884800, ops);
        const core::TripLog after("trips.csv");
        if (after.lines().size() < before.lines().size()) std::abort();
        for (size_t i = 0; i < before.lines().size(); ++i)
            if (after.fields(after.lines()[i]) != before.fields(before.lines()[i])) std::abort();
        if (result.done()) {
            if (after.lines().size() != before.lines().size() + 1) std::abort();
            if (result.number != before.nextNumber()) std::abort();
        }
    } catch (const core::DataFileError&) {
    }
    return 0;
}

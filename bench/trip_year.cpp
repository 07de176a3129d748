/*
 * Builds a reproducible data set in memory and writes it out at the end: each trip is computed
 * from its index alone, with no clock or random source. One loop moves a vehicle's running totals,
 * then derives both the trip row and the history line from that same change, so the files agree
 * with each other. The two chain strings are carried from line to line, so lines must be produced
 * in the order they are appended.
 */
#include "trip_year.h"

#include <ctime>
#include <fstream>

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/numbers/calendar.h"
#include "core/trips/trips_file.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"

namespace bench {

void writeTripYear(const std::string& dir, int count) {
    // The lengths, 8 here and 5 for the purposes, are repeated as the moduli that pick an entry
    // below; change them together.
    static const char* kPlaces[] = {"Acme Ltd, Leeds",  "Bank of the North", "Head office",     "Depot 4, Hull",
                                    "Smith & Sons",     "Customer site, York", "Trade fair, Harrogate", "Warehouse"};
    static const char* kPurposes[] = {"quarterly review of the account", "delivery of spare parts", "site survey",
                                      "contract signing", "training day"};
    core::VehicleRecord vehicles[core::kSlotCount];
    for (int s = 0; s < core::kSlotCount; ++s)
        vehicles[s] = {"Vehicle " + std::to_string(s + 1), 100, 20, 300, 1000, 500, 20000 + 1000 * s, 1500};
    std::string trips = core::csvLine(core::tripsHeader());
    std::string history = core::csvLine(core::chainedHistoryHeader());
    std::string tripChain, historyChain;
    const std::time_t year = 1767268800;  // 2026-01-01 12:00 UTC
    int number = 0;
    for (int i = 0; i < count; ++i) {
        const int slot = i % core::kSlotCount + 1;
        core::VehicleRecord& v = vehicles[slot - 1];
        // Whole seconds between trips: 10000 trips give 31104000 / 10000 = 3110. The last one
        // stays within 360 days of the start.
        const std::time_t when = year + static_cast<std::time_t>(i) * (360L * 86400 / count);
        const core::CalendarDate date = core::localDate(when);
        const int gap = i % 13 == 0 ? 7 : 0;
        const int distance = 20 + (i * 37) % 60;
        const bool business = i % 3 != 0;
        // Copied before the totals move, because the history row is built from both states.
        const core::VehicleRecord before = v;
        v.businessMiles += business ? distance : 0;
        // The gap counts as personal even on a business trip: i = 13 adds 21 business, 7 personal
        // and 28 in total.
        v.personalMiles += (business ? 0 : distance) + gap;
        v.totalMiles += distance + gap;
        const int32_t start = v.odometer + gap;
        v.odometer = start + distance;
        core::CsvRecord row(core::kTripColumns);
        row[core::kTripNumber] = std::to_string(++number);
        row[core::kTripRecorded] = core::localTimestamp(when);
        row[core::kTripSlot] = std::to_string(slot);
        row[core::kTripVehicle] = v.name;
        row[core::kTripDate] = core::isoDate(date);
        row[core::kTripStart] = std::to_string(start);
        row[core::kTripEnd] = std::to_string(v.odometer);
        row[core::kTripDistance] = std::to_string(distance);
        row[core::kTripUnlogged] = std::to_string(gap);
        row[core::kTripKind] = business ? "business" : "personal";
        row[core::kTripFrom] = "Home";
        row[core::kTripTo] = kPlaces[i % 8];
        row[core::kTripPurpose] = business ? kPurposes[i % 5] : "";
        row[core::kTripParty] = business ? "J. Smith" : "";
        trips += core::tripsLineFormat().chained(tripChain, row);
        core::CsvRecord line = *core::changeRow(core::HistoryEvent::Trip, core::slotFileName(slot), before, v, when);
        line[core::kTime] = row[core::kTripRecorded];
        history += core::chainedLine(historyChain, line);
        if (i % 100 == 50) {  // a note added, which moves no miles
            // Must precede the renumbering: at i = 50 the trip is 51, so the added row becomes 52
            // and points to 51.
            row[core::kTripCorrects] = row[core::kTripNumber];
            row[core::kTripNumber] = std::to_string(++number);
            row[core::kTripNote] = "parking paid";
            row[core::kTripReason] = "the note forgotten";
            trips += core::tripsLineFormat().chained(tripChain, row);
        }
    }
    std::ofstream(dir + "/trips.csv", std::ios::binary) << trips;
    std::ofstream(dir + "/history.csv", std::ios::binary) << history;
    for (int s = 0; s < core::kSlotCount; ++s) core::writeRecord(dir + "/" + core::slotFileName(s + 1), vehicles[s]);
}

}  // namespace bench

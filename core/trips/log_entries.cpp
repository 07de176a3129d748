/*
 * Builds one list from two sources, the trips of the log and the "mileage" rows of the history
 * file. The trips are sorted by date and marked first; after that the list is cut to the wanted
 * slot, the history rows are added and the whole is sorted again. The entries point to lines of
 * `log`, which must outlive them.
 */
#include "core/trips/log_entries.h"

#include <algorithm>

#include "core/history/history.h"
#include "core/history/history_lines.h"

namespace core {

std::vector<LogEntry> logEntries(const TripLog& log, const std::string& historyFile, std::optional<int> slot) {
    std::vector<LogEntry> entries;
    entries.reserve(log.trips().size());
    for (const TripLine* trip : log.trips()) {
        const TripLine& counting = log.counting(*trip);
        LogEntry e;
        e.date = counting.figures.date;
        e.slot = trip->figures.slot;
        e.recorded = trip->recorded;
        e.trip = trip;
        e.counting = &counting;
        // The date is that of the line that counts, the day of entry that of the trip's own line,
        // so correcting a date can set or clear this mark.
        e.late = isLate(e.date, trip->recordedDate);
        entries.push_back(std::move(e));
    }
    // Each trip compared with the trips to its destination before it, of
    // every vehicle: a place is as far whichever vehicle goes there.
    std::stable_sort(entries.begin(), entries.end(), [](const LogEntry& a, const LogEntry& b) { return a.date < b.date; });
    DestinationMedians medians;
    for (LogEntry& e : entries) {
        const std::string key = destinationKey(log.field(*e.counting, kTripTo));
        if (key.empty()) continue;
        // Asked before add() below, so that a trip is not measured against itself.
        e.unusual = medians.unusual(key, e.counting->figures.distance);
        e.usual = medians.usual(key);
        medians.add(key, e.counting->figures.distance);
    }
    // Comes after the marking, which needs the trips of the other slots too.
    if (slot) std::erase_if(entries, [&](const LogEntry& e) { return e.slot != *slot; });
    const std::string slotText = slot ? std::to_string(*slot) : std::string();
    OpenHistory(historyFile).forEachRow([&](const CsvRecord& row) {
        if (row[kEvent] != "mileage" || (slot && row[kSlot] != slotText)) return;
        const std::string& time = row[kTime];
        LogEntry e;
        const std::optional<CalendarDate> date = parseIsoDate(std::string_view(time).substr(0, 10));
        if (!date) return;
        e.date = *date;
        e.slot = row[kSlot][0] - '0';
        // A time that cannot be parsed becomes 0 and sorts first within its day.
        e.recorded = parseTimestamp(time).value_or(0);
        e.odometerStart = amountOf(row[kOdometerStart]);
        e.odometerEnd = amountOf(row[kOdometerEnd]);
        e.business = amountOf(row[kBusinessAdded]);
        e.personal = amountOf(row[kPersonalAdded]);
        e.named = std::make_unique<LogEntry::Named>(LogEntry::Named{row[kVehicle], time});
        entries.push_back(std::move(e));
    });
    // Puts the history rows among the trips; on one day the time of recording decides, and equal
    // times keep trips first.
    std::stable_sort(entries.begin(), entries.end(), [](const LogEntry& a, const LogEntry& b) {
        return a.date < b.date || (a.date == b.date && a.recorded < b.recorded);
    });
    return entries;
}

}  // namespace core

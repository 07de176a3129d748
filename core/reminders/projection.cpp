#include "core/reminders/projection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/reminders/dates.h"
#include "core/reminders/whole_numbers.h"

namespace core {
namespace {

struct Sample {
    int64_t day = 0;
    int32_t odometer = 0;
};

struct SlotMiles {
    std::optional<Sample> first, last;
    bool restarted = false;  // a vehicle added or deleted in the slot
    void restart() { first.reset(), last.reset(), restarted = true; }
    void take(Sample s) {
        if (!first) first = s;
        last = s;
    }
};

std::optional<int64_t> dayOf(const std::string& time) {
    const std::optional<CalendarDate> date = parseIsoDate(std::string_view(time).substr(0, 10));
    if (!date) return std::nullopt;
    return dayNumber(*date);
}

// What one history file tells of the days looked back on.
struct Stretch {
    std::array<SlotMiles, kSlotCount + 1> slots;
    bool reachesBack = false;  // it holds a line from before those days
    std::string continues;     // the closed year its opened lines continue, when it was read from its start

    // One history line of a stretch read from the file's start where
    // `fromStart`, on the days `earliest` to `last` looked back on.
    void take(const CsvRecord& row, bool fromStart, int64_t earliest, int64_t last) {
        const std::optional<int64_t> day = dayOf(row[kTime]);
        if (!day) return;
        if (*day < earliest) reachesBack = true;
        SlotMiles& slot = slots[static_cast<size_t>(row[kSlot][0] - '0')];
        const std::string& event = row[kEvent];
        if (event == "added" || event == "deleted") slot.restart();
        if (fromStart && event == "opened" && continues.empty() && row.size() > kContinues) continues = row[kContinues];
        const std::optional<int32_t> odometer = wholeNumber(row[kOdometer], 0);
        if (*day < earliest || *day > last || !odometer || event == "deleted") return;
        slot.take({*day, *odometer});
    }
};

// The samples of `historyFile` between the days `earliest` and `last`,
// read from its end: a stretch four times longer each time, until it
// starts before those days or at the file's start.
Stretch readStretch(const std::string& historyFile, int64_t earliest, int64_t last) {
    Stretch stretch;
    if (!resolveDataPath(historyFile).exists) return stretch;
    const Descriptor fd(openDataFile(historyFile, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) failFile(historyFile, errno);
    for (off_t window = 65536;; window *= 4) {
        const off_t from = info.st_size > window ? nextLineStart(fd.get(), info.st_size - window, info.st_size) : 0;
        stretch = {};
        forEachLineFrom(fd.get(), from, historyFile, [&](const HistoryLine& line) {
            if (line.record) stretch.take(*line.record, from == 0, earliest, last);
        });
        if (stretch.reachesBack || from == 0) return stretch;
    }
}

// A closed year's folder, as an opened line names it: a plain name in the
// data directory.
bool isFolderName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && !name.starts_with('.');
}

// The closed year's samples before the live history's first ones: soon
// after a close the days looked back on begin in the closed year. Each
// slot whose vehicle the live history neither added nor deleted starts
// from there. A closed year's history that cannot be read is passed over:
// the projection only estimates.
void reachBackIntoClosedYear(Stretch& live, const std::string& historyFile, int64_t earliest, int64_t last) {
    const std::string archived = inDirectory(inDirectory(directoryOf(historyFile), live.continues), kHistoryFileName);
    Stretch before;
    try {
        before = readStretch(archived, earliest, last);
    } catch (const DataFileError&) {
        return;
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        SlotMiles& now = live.slots[static_cast<size_t>(slot)];
        const SlotMiles& then = before.slots[static_cast<size_t>(slot)];
        if (now.restarted || !then.first) continue;
        now.first = then.first;
        if (!now.last) now.last = then.last;
    }
}

// The miles per day from a slot's first sample to its last.
std::optional<double> milesPerDay(const SlotMiles& s) {
    if (!s.first) return std::nullopt;
    const int64_t days = s.last->day - s.first->day;
    const int64_t miles = int64_t{s.last->odometer} - s.first->odometer;
    if (days < 1 || miles <= 0) return std::nullopt;
    return static_cast<double>(miles) / static_cast<double>(days);
}

}  // namespace

std::array<std::optional<double>, kSlotCount + 1> recentMilesPerDay(const std::string& historyFile,
                                                                     CalendarDate today) {
    const int64_t last = dayNumber(today);
    const int64_t earliest = last - kProjectionDays;
    Stretch live = readStretch(historyFile, earliest, last);
    if (!live.reachesBack && isFolderName(live.continues)) reachBackIntoClosedYear(live, historyFile, earliest, last);
    std::array<std::optional<double>, kSlotCount + 1> rates;
    for (size_t slot = 1; slot <= kSlotCount; ++slot) rates[slot] = milesPerDay(live.slots[slot]);
    return rates;
}

}  // namespace core

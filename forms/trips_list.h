#pragma once
// The Trips form's list: the current vehicle's log entries as lines of
// code page 437 text for a read-only text box, in date order, each entry
// on a line of its figures and the lines of what goes with it (its other
// fields, its marks in words, the gap before it, each correction beside
// it); which entry each line belongs to; and the marks that pick out the
// entry the caret is on, the one Correct takes.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/trips/log_entries.h"
#include "toolkit/control.h"

namespace forms {

// Above the list: the heads of its columns, in line with its first line's.
extern const char* const kTripListHeads;

struct TripList {
    std::vector<core::LogEntry> entries;
    std::vector<size_t> entryOfLine;  // for each line, its entry
    std::vector<size_t> firstLine;    // for each entry, its first line
    std::string text;                 // the lines, a carriage return between them

    // The entry on line `line`; nullptr past the end.
    const core::LogEntry* entryAt(size_t line) const {
        return line < entryOfLine.size() ? &entries[entryOfLine[line]] : nullptr;
    }
    // The first line of trip `number`'s entry; the last entry's when it has none.
    size_t lineOfTrip(uint32_t number) const;
};

// The entries of `log` and of the mileage saves of `historyFile` for `slot`.
TripList listTrips(const core::TripLog& log, const std::string& historyFile, int slot);

// Every line of the entry the caret of `list` is on, in the highlight colours.
class ChosenEntryMarks : public toolkit::TextMarks {
public:
    ChosenEntryMarks(const toolkit::Control& list, std::shared_ptr<const TripList> trips)
        : list_(list), trips_(std::move(trips)) {}
    void marks(size_t line, size_t from, size_t columns, std::vector<std::pair<size_t, size_t>>& spans) const override;

private:
    const toolkit::Control& list_;
    std::shared_ptr<const TripList> trips_;
};

}  // namespace forms

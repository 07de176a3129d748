#pragma once
// The trip log as read from trips.csv: every trip line with its figures,
// each trip with the line that counts for it (its latest correction, or
// itself), the trips of each vehicle in the order of its odometer. Only
// the figures are held; a line's text is read from the open file when it
// is asked for, so a log takes little memory whatever its size.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

#include "core/files/descriptor.h"
#include "core/text/csv.h"
#include "core/trips/trips_file.h"

namespace core {

struct TripLine {
    TripFigures figures;
    std::size_t lineNumber = 0;  // in the file, its header the first
    std::time_t recorded = 0;    // the moment the line was written (0: unreadable)
    CalendarDate recordedDate;   // its local date as written
    off_t offset = 0;            // where the line starts in the file
    uint32_t length = 0;         // its bytes, the line end included

    bool isCorrection() const { return figures.corrects != 0; }
};

class TripLog {
public:
    // An empty log.
    TripLog() = default;

    // Reads `tripsFile`; a missing file is an empty log. Lines that are not
    // trip lines (the header, one a crash cut short, one changed by hand
    // beyond reading) are skipped. A file that cannot be read, or that a
    // link leads to against the rule of data_path.h, is a DataFileError,
    // also when a line is read again later. The file stays open while the
    // log lives.
    explicit TripLog(const std::string& tripsFile);

    // Every trip line, in the order of the file.
    const std::vector<TripLine>& lines() const { return lines_; }

    // The fields of `line`, its chain value last.
    CsvRecord fields(const TripLine& line) const;
    // One field of it.
    std::string field(const TripLine& line, TripColumn column) const;

    // The trips (lines that correct nothing), in the order of the file.
    const std::vector<const TripLine*>& trips() const { return trips_; }

    // The line numbered `number`; null when there is none.
    const TripLine* numbered(uint32_t number) const;

    // The trip a line stands for: the trip itself, or the one it corrects
    // (null when that is no trip of the same vehicle before it).
    const TripLine* tripOf(const TripLine& line) const;

    // The line that counts for `trip`: its latest correction, else itself.
    const TripLine& counting(const TripLine& trip) const;

    // The line that counted for `trip` just before `line` was written: its
    // latest correction before that line, else itself.
    const TripLine& countingBefore(const TripLine& trip, const TripLine& line) const;

    // The corrections of `trip`, oldest first.
    std::vector<const TripLine*> corrections(const TripLine& trip) const;

    // The trips of `slot`, in the order they were recorded: the order of
    // the odometer.
    std::vector<const TripLine*> tripsOf(int slot) const;

    // The number the next line gets: one more than any line's.
    uint32_t nextNumber() const { return highest_ + 1; }

private:
    std::string file_;
    Descriptor fd_;
    // The stretch of the file last read: lines asked for in the order of the
    // file cost one read a stretch.
    mutable std::string window_;
    mutable off_t windowAt_ = 0;
    std::vector<TripLine> lines_;
    std::vector<const TripLine*> trips_;
    std::vector<std::pair<uint32_t, uint32_t>> byNumber_;  // (number, line index), by number, the first of each
    std::unordered_map<uint32_t, std::vector<std::size_t>> corrections_;  // a trip's number: its corrections
    uint32_t highest_ = 0;
};

// A destination as compared with others: blanks at the ends dropped, runs
// of blanks one, ASCII letters in lower case.
std::string destinationKey(std::string_view to);

// True for a purpose of one word that says nothing of the business (work,
// business, errand, errands, meeting, misc), whatever its case, blanks or
// stops around it.
bool isVaguePurpose(std::string_view purpose);

// The distances of earlier trips to each destination, and whether a new
// one lies more than 10 % away from their median (tax offices compare
// such distances).
class DestinationMedians {
public:
    void add(const std::string& destination, int32_t distance);
    // False when no earlier trip went there.
    bool unusual(const std::string& destination, int64_t distance) const;
    // The median of the trips there; negative when none went there.
    double usual(const std::string& destination) const;

private:
    // The lower half in a max-heap, the upper in a min-heap, the lower at
    // most one longer.
    struct Halves {
        std::vector<int32_t> lower, upper;
        void add(int32_t distance);
        int64_t twiceMedian() const;
    };
    std::unordered_map<std::string, Halves> halves_;
};

// Entered more than 7 days after its date.
bool isLate(CalendarDate date, CalendarDate recorded);

}  // namespace core

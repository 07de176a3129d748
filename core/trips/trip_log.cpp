/*
 * Holds the trip log as figures with file offsets and answers questions from indexes built once,
 * in the constructor: first the lines, then an index by number, then the lists of trips and
 * corrections, each step using the one before. Lookups hand out pointers into the vector of lines,
 * which keeps file order, so comparing two addresses tells which line came first. Texts are
 * fetched from the open file through one shared buffer. The free functions and the medians judge a
 * trip's texts, dates and distance.
 */
#include "core/trips/trip_log.h"

#include <algorithm>
#include <functional>

#include <fcntl.h>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/history/history_lines.h"

namespace core {
namespace {

constexpr std::size_t kWindow = 65536;

}  // namespace

TripLog::TripLog(const std::string& tripsFile) : file_(tripsFile) {
    const DataPath path = resolveDataPath(tripsFile);
    if (!path.exists) return;
    fd_.reset(openDataFile(tripsFile, O_RDONLY | O_NONBLOCK));
    // Room for every line at once: a trip line takes some 190 bytes.
    if (S_ISREG(path.info.st_mode)) lines_.reserve(static_cast<std::size_t>(path.info.st_size / 150));
    forEachLineFrom(
        fd_.get(), 0, tripsFile,
        [&](const HistoryLine& line) {
            if (!line.record) return;
            TripLine trip;
            trip.figures = tripFigures(*line.record);
            trip.lineNumber = line.number;
            const std::string& recorded = (*line.record)[kTripRecorded];
            trip.recorded = parseTimestamp(recorded).value_or(0);
            trip.recordedDate = parseIsoDate(std::string_view(recorded).substr(0, 10)).value_or(CalendarDate{});
            trip.offset = line.at;
            trip.length = static_cast<uint32_t>(line.text.size());
            highest_ = std::max(highest_, trip.figures.number);
            lines_.push_back(trip);
        },
        tripsLineFormat());
    // Must come before any pointer is taken: trips_ and callers point into this vector, so its
    // elements may not move afterwards.
    lines_.shrink_to_fit();
    byNumber_.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        byNumber_.emplace_back(lines_[i].figures.number, static_cast<uint32_t>(i));
    // Stable, so lines sharing a number stay in file order and a lookup finds the first. tripOf
    // searches this index in the loop below.
    std::stable_sort(byNumber_.begin(), byNumber_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TripLine& line = lines_[i];
        if (!line.isCorrection()) trips_.push_back(&line);
        else if (const TripLine* trip = tripOf(line)) corrections_[trip->figures.number].push_back(i);
    }
}

CsvRecord TripLog::fields(const TripLine& line) const {
    const off_t end = line.offset + static_cast<off_t>(line.length);
    // Reads again when part of the line lies outside the buffer. With 65536 bytes held from offset
    // 10000, a line of 190 at 75000 is served; one at 75400 would end past 75536, so a new read
    // starts there.
    if (window_.empty() || line.offset < windowAt_ || end > windowAt_ + static_cast<off_t>(window_.size())) {
        window_.resize(std::max<std::size_t>(kWindow, line.length));
        int error = 0;
        window_.resize(readAt(fd_.get(), window_.data(), window_.size(), line.offset, &error));
        // Set before either failure below, so that buffer and offset still match on a later call.
        windowAt_ = line.offset;
        if (error != 0) failFile(file_, error);
        if (window_.size() < line.length) failFile(file_, "Device I/O error");  // cut short since it was read
    }
    std::size_t pos = 0;
    CsvRecord fields;
    readCsvRecord(std::string_view(window_).substr(static_cast<std::size_t>(line.offset - windowAt_), line.length), pos,
                  fields);
    return fields;
}

std::string TripLog::field(const TripLine& line, TripColumn column) const { return fields(line)[column]; }

const TripLine* TripLog::numbered(uint32_t number) const {
    const auto found = std::lower_bound(byNumber_.begin(), byNumber_.end(), number,
                                        [](const auto& entry, uint32_t n) { return entry.first < n; });
    return found == byNumber_.end() || found->first != number ? nullptr : &lines_[found->second];
}

const TripLine* TripLog::tripOf(const TripLine& line) const {
    if (!line.isCorrection()) return &line;
    const TripLine* trip = numbered(line.figures.corrects);
    // The target must be a trip, not a correction, and stand earlier in the file. The address test
    // needs `line` to be an element of lines_, not a copy.
    if (trip == nullptr || trip->isCorrection() || trip >= &line || trip->figures.slot != line.figures.slot)
        return nullptr;
    return trip;
}

const TripLine& TripLog::counting(const TripLine& trip) const {
    const auto found = corrections_.find(trip.figures.number);
    // When two trips share a number, corrections go to the first and the second counts for itself.
    // Indexes were added in file order, so the last is the latest.
    return found == corrections_.end() || &trip != numbered(trip.figures.number) ? trip : lines_[found->second.back()];
}

const TripLine& TripLog::countingBefore(const TripLine& trip, const TripLine& line) const {
    const TripLine* before = &trip;
    for (const TripLine* correction : corrections(trip))
        if (correction < &line) before = correction;
    return *before;
}

std::vector<const TripLine*> TripLog::corrections(const TripLine& trip) const {
    std::vector<const TripLine*> found;
    const auto listed = corrections_.find(trip.figures.number);
    if (listed == corrections_.end() || &trip != numbered(trip.figures.number)) return found;
    for (std::size_t i : listed->second) found.push_back(&lines_[i]);
    return found;
}

std::vector<const TripLine*> TripLog::tripsOf(int slot) const {
    std::vector<const TripLine*> found;
    for (const TripLine* trip : trips_)
        if (trip->figures.slot == slot) found.push_back(trip);
    return found;
}

std::string destinationKey(std::string_view to) {
    std::string key;
    for (char c : to) {
        if (c == ' ' || c == '\t') {
            // Leading blanks add nothing and a run adds one space, so at most one is left to drop
            // at the end.
            if (!key.empty() && key.back() != ' ') key += ' ';
            continue;
        }
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

bool isVaguePurpose(std::string_view purpose) {
    static constexpr std::string_view kVague[] = {"work", "business", "errand", "errands", "meeting", "misc"};
    std::string word = destinationKey(purpose);
    while (!word.empty() && (word.back() == '.' || word.back() == '!')) word.pop_back();
    return std::find(std::begin(kVague), std::end(kVague), word) != std::end(kVague);
}

bool isLate(CalendarDate date, CalendarDate recorded) { return dayNumber(recorded) - dayNumber(date) > 7; }

// Adding 10, 20 and 30 puts 10 in lower and the others in upper, which is then longer, so its
// smallest, 20, moves to lower and is the median.
void DestinationMedians::Halves::add(int32_t distance) {
    if (lower.empty() || distance <= lower.front()) {
        lower.push_back(distance);
        std::push_heap(lower.begin(), lower.end());
    } else {
        upper.push_back(distance);
        std::push_heap(upper.begin(), upper.end(), std::greater<>());
    }
    // Balanced again: the lower half as long as the upper or one longer.
    if (lower.size() > upper.size() + 1) {
        std::pop_heap(lower.begin(), lower.end());
        upper.push_back(lower.back());
        lower.pop_back();
        std::push_heap(upper.begin(), upper.end(), std::greater<>());
    } else if (upper.size() > lower.size()) {
        std::pop_heap(upper.begin(), upper.end(), std::greater<>());
        lower.push_back(upper.back());
        upper.pop_back();
        std::push_heap(lower.begin(), lower.end());
    }
}

int64_t DestinationMedians::Halves::twiceMedian() const {
    // Doubled to stay whole: tops of 20 and 30 give 50 for a median of 25. It needs at least one
    // distance, which holds because add() creates the entries.
    return lower.size() > upper.size() ? 2 * int64_t{lower.front()} : int64_t{lower.front()} + upper.front();
}

void DestinationMedians::add(const std::string& destination, int32_t distance) {
    halves_[destination].add(distance);
}

bool DestinationMedians::unusual(const std::string& destination, int64_t distance) const {
    const auto found = halves_.find(destination);
    if (found == halves_.end()) return false;
    const int64_t twice = found->second.twiceMedian();
    // |distance - median| > median / 10, in whole numbers.
    const int64_t off = 2 * distance - twice;
    // For a median of 25, twice is 50: a distance of 27 gives 4 * 10 = 40 and is usual, 28 gives
    // 60 and is not. Exactly 10 % away still counts as usual.
    return (off < 0 ? -off : off) * 10 > twice;
}

double DestinationMedians::usual(const std::string& destination) const {
    const auto found = halves_.find(destination);
    return found == halves_.end() ? -1 : static_cast<double>(found->second.twiceMedian()) / 2;
}

}  // namespace core

/*
 * Checks that the trip log and the history agree. One verifier object serves one check: it walks
 * trips.csv testing chain and numbering, gathers the history's trip lines by slot, then works out
 * what each trip line moved and pairs the two lists slot by slot. That order matters, since the
 * pairing needs the first trip number and the history lists. Findings collect in one result, which
 * is then printed and turned into a verdict.
 */
#include "core/trips/trips_verify.h"

#include <optional>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/text/terminal_text.h"
#include "core/trips/trip_log.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// Miles moved by a trip line, or a history line of a trip.
struct Booking {
    std::size_t line = 0;   // in its file
    uint32_t trip = 0;      // the trip line's number (0 for a history line)
    std::string time;       // when it was written, as written
    std::time_t moment = 0;
    // Signed, as a correction books the difference: 30 business miles turned personal give -30 and
    // 30.
    int64_t business = 0, personal = 0;
    // A correction of a trip the log no longer holds (of a closed year):
    // its miles unknown, its history line there or not.
    bool unknownMiles = false;
    // Times are compared as text. The flag is read on this side alone, so the trip has to be the
    // object called.
    bool same(const Booking& other) const {
        return time == other.time && (unknownMiles || (business == other.business && personal == other.personal));
    }
};

std::string milesOf(const Booking& b) {
    return "business " + std::to_string(b.business) + ", personal " + std::to_string(b.personal);
}

class TripsVerifier {
public:
    explicit TripsVerifier(const std::string& dataDir)
        : tripsFile_(inDirectory(dataDir, kTripsFileName)), historyFile_(inDirectory(dataDir, kHistoryFileName)) {}

    TripsVerifyResult run() {
        try {
            // Without trips.csv this is false, but a trip line in the history sets it again, so a
            // removed log still counts as kept.
            result_.kept = resolveDataPath(tripsFile_).exists;
            OpenHistory(tripsFile_, tripsLineFormat()).forEachLine([this](const HistoryLine& line) { take(line); });
            readHistory();
            compareBookings();
        } catch (const DataFileError& e) {
            // A finding like the others: the log cannot be checked.
            result_.kept = true;
            problem(terminalSafe(fileNameOf(e.file())) + ": " + unreadableReason(e));
        }
        return std::move(result_);
    }

private:
    void problem(std::string text) { result_.findings.push_back({true, std::move(text)}); }
    void warning(std::string text) { result_.findings.push_back({false, std::move(text)}); }

    void take(const HistoryLine& line) {
        const std::string where = "trips.csv line " + std::to_string(line.number);
        if (line.header) {
            if (line.number != 1) problem(where + ": a header inside the log: added outside pxm");
            return;
        }
        if (!line.record) {
            if (!line.ended) warning(where + ": torn last line (a crash during the append), skipped");
            else problem(where + ": not a trip line: changed outside pxm");
            return;
        }
        const CsvRecord& row = *line.record;
        ++result_.lines;
        const std::string number = row[kTripNumber];
        const CsvRecord fields(row.begin(), row.end() - 1);
        // The last field is the chain value, computed from the value of the line before and this
        // line's other fields.
        if (chainValue(previous_, fields) != row.back())
            problem(where + " (trip " + number + "): the chain breaks here: this line or the one before it was changed, "
                    "removed or added outside pxm");
        // The stored value is carried on, not the computed one, so an edited line is told once:
        // the next line was chained to what is stored here.
        previous_ = row.back();
        const uint32_t n = static_cast<uint32_t>(amountOf(number));
        // A log a late close carried on starts where the closed year's ended.
        if (expectedNumber_ == 0) expectedNumber_ = firstNumber_ = n;
        if (n != expectedNumber_)
            problem(where + ": numbered " + number + " where " + std::to_string(expectedNumber_) +
                    " comes next: a line was removed or added outside pxm");
        // Counting goes on from the number found, so a gap is told once: 7, 9, 10 gives a finding
        // at 9, and 10 fits again.
        expectedNumber_ = n + 1;
    }

    // Collects the history's trip lines per slot in file order, slot '1' at index 0; other events
    // and lines without a record are passed over.
    void readHistory() {
        OpenHistory(historyFile_).forEachLine([&](const HistoryLine& line) {
            if (!line.record || (*line.record)[kEvent] != "trip") return;
            const CsvRecord& row = *line.record;
            result_.kept = true;
            Booking b{line.number, 0, row[kTime], parseTimestamp(row[kTime]).value_or(0), amountOf(row[kBusinessAdded]),
                      amountOf(row[kPersonalAdded])};
            history_[static_cast<std::size_t>(row[kSlot][0] - '1')].push_back(std::move(b));
        });
    }

    // Each slot's trip lines that moved miles, in order, against its
    // history lines of trips, in order.
    void compareBookings() {
        const TripLog log(tripsFile_);
        std::vector<Booking> trips[kSlotCount];
        for (const TripLine& line : log.lines()) {
            const TripLine* trip = log.tripOf(line);
            // In a log that starts at 41, a correction of 38 points before its first line and is a
            // warning; a missing target from 41 on is a problem.
            if (trip == nullptr && line.figures.corrects < firstNumber_) {
                warning("trips.csv line " + std::to_string(line.lineNumber) + " (trip " +
                        std::to_string(line.figures.number) + "): corrects " + std::to_string(line.figures.corrects) +
                        ", a trip of the year closed before it; the closed year's log holds it");
                // Listed although its miles are unknown, so that a history line of the same time
                // finds its partner and is not reported as having no trip.
                Booking b{line.lineNumber, line.figures.number, log.field(line, kTripRecorded), line.recorded, 0, 0};
                b.unknownMiles = true;
                trips[line.figures.slot - 1].push_back(std::move(b));
                continue;
            }
            if (trip == nullptr) {
                problem("trips.csv line " + std::to_string(line.lineNumber) + " (trip " +
                        std::to_string(line.figures.number) + "): corrects " + std::to_string(line.figures.corrects) +
                        ", which is no earlier trip of the vehicle");
                continue;
            }
            const TripFigures& now = line.figures;
            // A correction books the change against the figures that counted before it: 50
            // business miles where 30 counted give 20. A plain trip books its figures whole.
            const TripFigures* was = line.isCorrection() ? &log.countingBefore(*trip, line).figures : nullptr;
            Booking b{line.lineNumber, now.number, log.field(line, kTripRecorded), line.recorded,
                      now.business() - (was ? was->business() : 0), now.personal() - (was ? was->personal() : 0)};
            // Zero miles alone do not drop a line: one that shifts the end is still expected in
            // the history. For a trip, found and end differ; for a correction, its end differs
            // from the earlier one.
            const bool moves = was == nullptr ? now.found() != now.end : was->end != now.end;
            if (b.business == 0 && b.personal == 0 && !moves) continue;
            trips[now.slot - 1].push_back(std::move(b));
        }
        for (int slot = 0; slot < kSlotCount; ++slot) compare(trips[slot], history_[slot]);
    }

    // Steps through both lists together, each in file order. Each turn advances at least one
    // index, so the loop ends, and a missing entry does not upset the rest: trips at 10:00 and
    // 10:05 against history at 10:05 report the first trip and pair the second.
    void compare(const std::vector<Booking>& trips, const std::vector<Booking>& history) {
        std::size_t t = 0, h = 0;
        while (t < trips.size() || h < history.size()) {
            const Booking* trip = t < trips.size() ? &trips[t] : nullptr;
            const Booking* line = h < history.size() ? &history[h] : nullptr;
            if (trip && line && trip->same(*line)) {
                ++t, ++h;
            } else if (trip && line && trip->time == line->time) {
                // The same time with other miles is taken as one event, so both sides step on;
                // otherwise it would be told twice, as a missing trip and a missing history line.
                problem("trip " + std::to_string(trip->trip) + " (trips.csv line " + std::to_string(trip->line) +
                        ") moved " + milesOf(*trip) + ", but its history.csv line " + std::to_string(line->line) +
                        " says " + milesOf(*line) + ": one was changed outside pxm");
                ++t, ++h;
            } else if (trip && trip->unknownMiles) {
                ++t;  // it moved no miles, then
            } else if (line && (!trip || line->moment < trip->moment)) {
                // The trips still to come are expected to be later, so this history line has no
                // partner left.
                problem("history.csv line " + std::to_string(line->line) + " (a trip, " + terminalSafe(line->time) +
                        ", " + milesOf(*line) + ") has no trip in trips.csv: removed outside pxm?");
                ++h;
            } else {
                problem("trip " + std::to_string(trip->trip) + " (trips.csv line " + std::to_string(trip->line) +
                        ", " + milesOf(*trip) + ") has no history line: added outside pxm, or its history "
                        "line removed");
                ++t;
            }
        }
    }

    std::string tripsFile_, historyFile_;
    TripsVerifyResult result_;
    std::string previous_;
    uint32_t expectedNumber_ = 0;  // the next line's number; 0 before the first line
    uint32_t firstNumber_ = 0;
    // Indexed by slot minus one; filled before the pairing starts.
    std::vector<Booking> history_[kSlotCount];
};

}  // namespace

bool TripsVerifyResult::hasProblem() const {
    for (const TripsFinding& f : findings)
        if (f.problem) return true;
    return false;
}

TripsVerifyResult verifyTrips(const std::string& dataDir) { return TripsVerifier(dataDir).run(); }

bool printTripsVerify(const std::string& dataDir, std::ostream& out) {
    const TripsVerifyResult result = verifyTrips(dataDir);
    if (!result.kept) return true;
    std::size_t problems = 0;
    for (const TripsFinding& f : result.findings) {
        out << (f.problem ? "" : "warning: ") << f.text << '\n';
        // A problem adds 1 and a warning 0, so warnings alone still lead to the "chain intact"
        // line and a return of true.
        problems += f.problem;
    }
    out << "trips: " << result.lines << (result.lines == 1 ? " line" : " lines");
    if (problems > 0) out << "; " << problems << (problems == 1 ? " problem" : " problems") << " found\n";
    else out << ", chain intact; every trip agrees with the history\n";
    return problems == 0;
}

}  // namespace core

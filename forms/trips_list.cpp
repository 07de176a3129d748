/*
 * Turns a vehicle's log entries into the text of a list box, together with two indexes that tie
 * lines to entries. listTrips fetches the entries and notes where each one starts, then addTrip or
 * addTotals writes its lines through Lines, which keeps the text and the line index in step.
 * lineOfTrip and ChosenEntryMarks later use those indexes to find or highlight an entry without
 * reading the text again.
 */
#include "forms/trips_list.h"

#include <algorithm>

#include "core/text/cp437.h"
#include "core/text/terminal_text.h"
#include "core/trips/log_text.h"

namespace forms {
namespace {

// Six blanks, the number column's five and the one after it, so that further lines start under the
// date.
constexpr const char* kIndent = "      ";

std::string padLeft(const std::string& text, size_t width) {
    // Text that is too long is kept whole, never cut: a wide value pushes the columns after it to
    // the right. The test also keeps the unsigned subtraction from wrapping.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The letters of the marks column: Late, Unusual, Corrected, a Gap before it.
std::string markLetters(const core::LogEntry& e) {
    std::string letters;
    if (e.late) letters += 'L';
    if (e.unusual) letters += 'U';
    // Without a correction both pointers name the same line; they differ once another line counts
    // in the trip's place.
    if (e.counting != e.trip) letters += 'C';
    if (e.counting->figures.unlogged > 0) letters += 'G';
    return letters;
}

// Number, date, miles, kind and marks in their columns, then the text.
std::string figuresLine(const std::string& number, const std::string& date, int64_t miles, const std::string& kind,
                        const std::string& marks, const std::string& text) {
    return padLeft(number, 5) + " " + date + " " + padLeft(std::to_string(miles), 6) + " " + padRight(kind, 8) + " " +
           padRight(marks, 4) + " " + text;
}

std::string destinationText(const core::CsvRecord& f) {
    std::string text = core::terminalSafe(f[core::kTripTo]);
    // The colon only stands between two texts: "Bonn" and "fair" give "Bonn: fair", a purpose
    // alone gives "fair".
    if (!f[core::kTripPurpose].empty()) text += (text.empty() ? "" : ": ") + core::terminalSafe(f[core::kTripPurpose]);
    return text;
}

// From, the party visited, the driver and the note, those not empty.
std::string otherFields(const core::CsvRecord& f) {
    // Works on a copy with destination and purpose blanked, since the entry's first line already
    // shows them.
    core::CsvRecord rest = f;
    rest[core::kTripTo].clear();
    rest[core::kTripPurpose].clear();
    return core::tripDetails(rest);
}

struct Lines {
    TripList& list;
    void add(const std::string& utf8) {
        // The return goes before every line but the first, so the text ends without one and has no
        // empty last line.
        if (!list.entryOfLine.empty()) list.text += '\r';
        list.text += core::cp437::fromUtf8(utf8);
        // The entry being written is the last one in firstLine, so its start must be pushed before
        // any line is added. With two starts noted, the lines get index 1.
        list.entryOfLine.push_back(list.firstLine.size() - 1);
    }
};

void addTrip(Lines& lines, const core::TripLog& log, const core::LogEntry& e) {
    // The first line shows the trip as first recorded; corrections follow below it and leave these
    // figures alone.
    const core::CsvRecord first = log.fields(*e.trip);
    const core::TripFigures& t = e.trip->figures;
    lines.add(figuresLine(std::to_string(t.number), first[core::kTripDate], t.distance, first[core::kTripKind],
                          markLetters(e), destinationText(first)));
    if (const std::string other = otherFields(first); !other.empty()) lines.add(kIndent + other);
    if (const std::string marks = core::entryMarks(e); !marks.empty()) lines.add(kIndent + ("marked " + marks));
    if (t.unlogged > 0)
        lines.add(kIndent + ("a gap of " + std::to_string(t.unlogged) + " miles before it (odometer " +
                             std::to_string(t.found()) + "): unlogged, counted as personal"));
    core::CsvRecord was = first;
    for (const core::TripLine* correction : log.corrections(*e.trip)) {
        const core::CsvRecord now = log.fields(*correction);
        lines.add(kIndent + ("corrected " + core::terminalSafe(now[core::kTripRecorded].substr(0, 10)) + " (line " +
                             std::to_string(correction->figures.number) + "): " + core::correctionChanges(was, now) +
                             "; reason: " + core::terminalSafe(now[core::kTripReason])));
        // Each correction is compared with the one before it, not with the first record, so a
        // later line tells only what it changed itself.
        was = now;
    }
}

void addTotals(Lines& lines, const core::LogEntry& e) {
    // A totals entry has no trip number, hence the dash; its miles are the odometer's span, 12300
    // to 12450 giving 150.
    lines.add(figuresLine("-", core::isoDate(e.date), e.odometerEnd - e.odometerStart, "totals", "",
                          "no trips: business " + std::to_string(e.business) + ", personal " +
                              std::to_string(e.personal)));
}

}  // namespace

const char* const kTripListHeads = "  No. Date        Miles Kind     Mark To: purpose";

size_t TripList::lineOfTrip(uint32_t number) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].trip && entries[i].trip->figures.number == number) return firstLine[i];
    return firstLine.empty() ? 0 : firstLine.back();
}

TripList listTrips(const core::TripLog& log, const std::string& historyFile, int slot) {
    TripList list;
    list.entries = core::logEntries(log, historyFile, slot);
    Lines lines{list};
    for (const core::LogEntry& e : list.entries) {
        list.firstLine.push_back(list.entryOfLine.size());
        if (e.trip) addTrip(lines, log, e);
        else addTotals(lines, e);
    }
    return list;
}

void ChosenEntryMarks::marks(size_t line, size_t from, size_t columns,
                             std::vector<std::pair<size_t, size_t>>& spans) const {
    const std::vector<size_t>& entryOf = trips_->entryOfLine;
    const size_t caret = list_.buffer().caretLine();
    // The whole width asked for is marked, past the end of a short line too, so the entry shows as
    // one block.
    if (line < entryOf.size() && caret < entryOf.size() && entryOf[line] == entryOf[caret])
        spans.emplace_back(from, from + columns);
}

}  // namespace forms

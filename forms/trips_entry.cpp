/*
 * Turns the texts typed in the trip boxes into a trip entry or a set of corrections, and turns
 * trips back into box texts. Reading stops at the first problem, which is returned with its field
 * so that the trips form can show the message and move the focus there. For a correction, the
 * texts first shown come back as the baseline, and only boxes that differ from it are read. Box
 * texts are in code page 437 and the core's in UTF-8, so free text is converted on the way in and
 * out. No state is kept between calls.
 */
#include "forms/trips_entry.h"

#include <limits>
#include <tuple>

#include "core/text/cp437.h"

namespace forms {
namespace {

// Empty text counts as blank too; a tab does not, since only spaces are skipped.
bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // Without this return, substr would throw for a text that is empty or all spaces.
    if (first == std::string::npos) return {};
    // For "  12 " first is 2 and the last digit is at 3, so 3 + 1 - 2 = 2 characters are kept.
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

std::variant<core::CalendarDate, EntryProblem> dateOf(const std::string& text) {
    std::string why;
    if (const std::optional<core::CalendarDate> date = core::parseIsoDate(trimmed(text), &why)) return *date;
    // The parser's bare pattern would not read as a reason in the message below, so it becomes an
    // instruction; other reasons pass through unchanged.
    if (why == "YYYY-MM-DD") why = "write it YYYY-MM-DD, such as 2026-03-07";
    return EntryProblem{TripField::Date, "The date '" + text + "' is no day: " + why + "."};
}

std::variant<int32_t, EntryProblem> readingOf(TripField field, const std::string& text, core::Separators seps) {
    const char* which = field == TripField::Start ? "start" : "end";
    // Blank is tested first because odometerReading() gives the same empty result for blank and
    // malformed text, and the user needs a different message for each.
    if (isBlank(text)) return EntryProblem{field, std::string("Type the odometer reading at the trip's ") + which + "."};
    if (const std::optional<int32_t> reading = odometerReading(text, seps)) return *reading;
    return EntryProblem{field, std::string("The ") + which + " odometer '" + text +
                                   "' is no whole number of miles from 0 to 2147483647."};
}

std::string utf8(const std::string& cp437) { return core::cp437::toUtf8(cp437); }

// The value of a box whose text changed, into a correction's field.
template <class Value>
std::optional<EntryProblem> change(std::optional<Value>& into, const std::variant<Value, EntryProblem>& read) {
    // On a problem the correction's field stays unset.
    if (const EntryProblem* problem = std::get_if<EntryProblem>(&read)) return *problem;
    into = std::get<Value>(read);
    return std::nullopt;
}

}  // namespace

// With a comma as separator, "12,345" and "12345" both give 12345. "1234,567" fails at the comma,
// which comes after four digits, and "1,23" fails at the end. Signs and decimals are refused.
std::optional<int32_t> odometerReading(const std::string& text, core::Separators seps) {
    int64_t value = 0;
    size_t digits = 0;
    size_t group = 0;  // digits since the last separator
    bool grouped = false;
    for (const char c : trimmed(text)) {
        // A separator follows one to three digits, then each group of three.
        if (c == seps.thousands && digits > 0 && (grouped ? group == 3 : group <= 3)) {
            grouped = true;
            group = 0;
            continue;
        }
        // A separator in the wrong place also ends up here and is refused as a non-digit.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        ++digits;
        ++group;
        // Checked after each digit, so value is at most 2147483647 before the next multiplication
        // and the 64-bit sum cannot overflow, however long the text.
        if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    // Refuses blank text and an unfinished last group, such as "12,", where group is 0.
    if (digits == 0 || (grouped && group != 3)) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Boxes are checked in the order date, start, end, destination, purpose, so the first faulty one
// is reported. Start and end are not compared here; the trips form passes the entry on to
// core::planTrip, which can refuse it.
std::variant<core::TripEntry, EntryProblem> tripEntryOf(const TripFields& f, int slot, core::Separators seps) {
    core::TripEntry e;
    e.slot = slot;
    const auto date = dateOf(f.date);
    if (const EntryProblem* problem = std::get_if<EntryProblem>(&date)) return *problem;
    e.date = std::get<core::CalendarDate>(date);
    const auto start = readingOf(TripField::Start, f.start, seps);
    if (const EntryProblem* problem = std::get_if<EntryProblem>(&start)) return *problem;
    e.start = std::get<int32_t>(start);
    const auto end = readingOf(TripField::End, f.end, seps);
    if (const EntryProblem* problem = std::get_if<EntryProblem>(&end)) return *problem;
    e.end = std::get<int32_t>(end);
    e.kind = f.kind;
    // Only business trips must have a destination and a purpose; party and note may stay empty for
    // every kind.
    if (e.kind == core::TripKind::Business && isBlank(f.to))
        return EntryProblem{TripField::To, "A business trip needs its destination: type where it went."};
    if (e.kind == core::TripKind::Business && isBlank(f.purpose))
        return EntryProblem{TripField::Purpose, "A business trip needs its purpose: type what it was for."};
    e.from = utf8(f.from);
    e.to = utf8(f.to);
    e.purpose = utf8(f.purpose);
    e.party = utf8(f.party);
    e.note = utf8(f.note);
    return e;
}

// An unset field in the result means unchanged. The comparison is by text, so retyping 12000 as
// 12,000 sets the start again with the same number.
std::variant<core::TripChanges, EntryProblem> tripChangesOf(const TripFields& now, const TripFields& was,
                                                           core::Separators seps) {
    core::TripChanges c;
    std::optional<EntryProblem> problem;
    if (now.date != was.date) problem = change(c.date, dateOf(now.date));
    // Each step runs only while no problem is found, so a later box cannot replace the first
    // message.
    if (!problem && now.start != was.start) problem = change(c.start, readingOf(TripField::Start, now.start, seps));
    if (!problem && now.end != was.end) problem = change(c.end, readingOf(TripField::End, now.end, seps));
    if (problem) return *problem;
    if (now.kind != was.kind) c.kind = now.kind;
    const std::tuple<const std::string*, const std::string*, std::optional<std::string>*> texts[] = {
        {&now.from, &was.from, &c.from},
        {&now.to, &was.to, &c.to},
        {&now.purpose, &was.purpose, &c.purpose},
        {&now.party, &was.party, &c.party},
        {&now.note, &was.note, &c.note}};
    // A text left as shown keeps what the file holds, characters the
    // screen cannot show included.
    for (const auto& [typed, shown, into] : texts)
        if (*typed != *shown) *into = utf8(*typed);
    return c;
}

// The trips form keeps this result as the baseline for tripChangesOf(). Readings are written
// without separators, a form odometerReading() accepts whatever the separators are.
TripFields fieldsOfTrip(const core::TripContent& t) {
    auto shown = [](const std::string& text) { return core::cp437::fromUtf8(text); };
    return {core::isoDate(t.date), std::to_string(t.start), std::to_string(t.end), t.kind,  shown(t.from),
            shown(t.to),           shown(t.purpose),         shown(t.party),         shown(t.note)};
}

// The end and the free texts stay empty for the user to type; the start is proposed from the
// vehicle's odometer.
TripFields newTripFields(core::CalendarDate today, int32_t odometer, core::TripKind kind) {
    TripFields f;
    f.date = core::isoDate(today);
    f.start = std::to_string(odometer);
    f.kind = kind;
    return f;
}

}  // namespace forms

/*
 * Converts a reminder's kind, trigger and schedule to and from their text names, and works out
 * when it next falls due. After a completion, rearmed builds a new Reminder from nextDate and
 * nextOdometer, which both read the reminder as it stood before. setFirstDue gives a new reminder
 * its first date or reading when only the interval is known.
 */
#include "core/reminders/reminder.h"

#include <array>
#include <cstdint>
#include <limits>

#include "core/reminders/dates.h"

namespace core {
namespace {

// An entry's position is its enumerator's value, so the order here must match the enums in
// reminder.h.
constexpr std::array<std::string_view, 5> kKindNames = {"service", "inspection", "insurance", "tax", "other"};
constexpr std::array<std::string_view, 2> kTriggerNames = {"first", "later"};
constexpr std::array<std::string_view, 2> kScheduleNames = {"completion", "fixed"};

template <typename Enum, size_t N>
std::optional<Enum> named(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<Enum>(i);
    return std::nullopt;
}

// The date of a fixed schedule's occurrence `index` (0 the anchor).
CalendarDate occurrence(CalendarDate anchor, int64_t index, int32_t every) { return addMonths(anchor, index * every); }

// The next due date; none when it would fall beyond the calendar's last
// year, where nothing falls due.
std::optional<CalendarDate> inCalendar(CalendarDate date) {
    if (!isRealDate(date)) return std::nullopt;
    return date;
}

std::optional<CalendarDate> nextDate(const Reminder& r, const Completion& done) {
    if (!r.dueDate || r.everyMonths <= 0) return std::nullopt;
    if (r.schedule == Schedule::FromCompletion) return inCalendar(addMonths(done.date, r.everyMonths));
    const CalendarDate anchor = r.anchor.value_or(*r.dueDate);
    // The occurrence after the one now due, or the first after the
    // completion when the work was done late.
    int64_t index = monthsBetween(anchor, *r.dueDate) / r.everyMonths + 1;
    // Index 0 is the anchor itself, so the next date is at least one interval after it. With the
    // anchor on 15 January, a due date of 15 April and every 3 months, the count starts at index
    // 2, 15 July; work done on 20 August moves it to index 3, 15 October.
    if (index < 1) index = 1;
    while (dayNumber(occurrence(anchor, index, r.everyMonths)) <= dayNumber(done.date)) ++index;
    return inCalendar(occurrence(anchor, index, r.everyMonths));
}

std::optional<int32_t> nextOdometer(const Reminder& r, const Completion& done) {
    if (!r.dueOdometer || r.everyMiles <= 0) return std::nullopt;
    int64_t next = r.schedule == Schedule::FromCompletion ? int64_t{done.odometer} + r.everyMiles
                                                          : int64_t{*r.dueOdometer} + r.everyMiles;
    // Passes over the readings already reached and lands strictly above the completion's. Due at
    // 10000 every 5000 and done at 17000, `next` is 15000, the division adds nothing and the last
    // term makes it 20000; done at exactly 20000, it becomes 25000.
    if (r.schedule == Schedule::Fixed && next <= done.odometer)
        next += (int64_t{done.odometer} - next) / r.everyMiles * r.everyMiles + r.everyMiles;
    if (next > INT32_MAX) return std::nullopt;  // beyond any odometer: spent
    return static_cast<int32_t>(next);
}

}  // namespace

std::string_view kindName(ReminderKind kind) { return kKindNames[static_cast<size_t>(kind)]; }
std::optional<ReminderKind> kindNamed(std::string_view name) { return named<ReminderKind>(kKindNames, name); }
std::string_view triggerName(DueTrigger trigger) { return kTriggerNames[static_cast<size_t>(trigger)]; }
std::optional<DueTrigger> triggerNamed(std::string_view name) { return named<DueTrigger>(kTriggerNames, name); }
std::string_view scheduleName(Schedule schedule) { return kScheduleNames[static_cast<size_t>(schedule)]; }
std::optional<Schedule> scheduleNamed(std::string_view name) { return named<Schedule>(kScheduleNames, name); }

Reminder rearmed(const Reminder& r, const Completion& done, const std::string& chain) {
    Reminder next = r;
    next.dueDate = nextDate(r, done);
    next.dueOdometer = nextOdometer(r, done);
    // Taken from `r`, since next.dueDate has already moved on.
    if (r.schedule == Schedule::Fixed && r.dueDate && !r.anchor) next.anchor = r.dueDate;
    // A part that will not fall due again recurs no more.
    if (!next.dueDate) next.anchor.reset(), next.everyMonths = 0;
    if (!next.dueOdometer) next.everyMiles = 0;
    next.last = done;
    next.lastChain = chain;
    return next;
}

// Works on local copies and stores both at the end, so a problem with the reading leaves the date
// in `r` unset too.
FirstDueProblem setFirstDue(Reminder& r, CalendarDate today, int32_t odometer) {
    std::optional<CalendarDate> date = r.dueDate;
    if (!date && r.everyMonths > 0) {
        date = addMonths(today, r.everyMonths);
        if (!isRealDate(*date)) return FirstDueProblem::DateAfterTheCalendar;
    }
    std::optional<int32_t> reading = r.dueOdometer;
    if (!reading && r.everyMiles > 0) {
        if (odometer <= 0) return FirstDueProblem::OdometerReadsZero;
        // Summed in 64 bits so that the limit can be tested: 2147483000 plus 1000 is 2147484000,
        // above 2147483647.
        const int64_t due = int64_t{odometer} + r.everyMiles;
        if (due > std::numeric_limits<int32_t>::max()) return FirstDueProblem::ReadingBeyond32Bits;
        reading = static_cast<int32_t>(due);
    }
    r.dueDate = date;
    r.dueOdometer = reading;
    return FirstDueProblem::None;
}

std::string_view firstDueReason(FirstDueProblem problem) {
    switch (problem) {
        case FirstDueProblem::DateAfterTheCalendar: return "the first due date would fall after 9999-12-31";
        case FirstDueProblem::ReadingBeyond32Bits: return "the first due reading would have more than 32 bits";
        case FirstDueProblem::None:
        case FirstDueProblem::OdometerReadsZero: break;
    }
    return {};
}

}  // namespace core

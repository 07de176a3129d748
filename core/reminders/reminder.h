#pragma once
// One reminder of a vehicle: what falls due, when (a date, an odometer
// reading, or both), how it recurs, and its last completion.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/calendar.h"

namespace core {

enum class ReminderKind { Service, Inspection, Insurance, Tax, Other };

// With both a date and a reading: due at whichever comes first, or only
// once both have come.
enum class DueTrigger { First, Later };

// A recurrence counts from each completion, or keeps a fixed schedule
// whenever the work is done.
enum class Schedule { FromCompletion, Fixed };

struct Completion {
    CalendarDate date;
    int32_t odometer = 0;
    std::string note;  // UTF-8
    bool operator==(const Completion&) const = default;
};

struct Reminder {
    int32_t number = 0;  // 1, 2, 3... never used twice in a data directory
    int slot = 0;        // 1..5
    std::string title;   // UTF-8
    ReminderKind kind = ReminderKind::Service;
    std::optional<CalendarDate> dueDate;
    std::optional<int32_t> dueOdometer;
    DueTrigger trigger = DueTrigger::First;
    int32_t everyMonths = 0;  // 0: the date does not recur
    int32_t everyMiles = 0;   // 0: the reading does not recur
    Schedule schedule = Schedule::FromCompletion;
    // A fixed schedule's dates are counted from this one (its first due
    // date), so a schedule on the 31st comes back to the 31st after February.
    std::optional<CalendarDate> anchor;
    int32_t warnDays = 30;  // soon: this close to the date
    int32_t warnMiles = 500;  // ... or to the reading
    std::optional<Completion> last;
    // The chain value of the completions' record line of `last`: tells
    // whether a completion recorded there has been applied here.
    std::string lastChain;

    bool operator==(const Reminder&) const = default;
};

// "service", "inspection", "insurance", "tax", "other".
std::string_view kindName(ReminderKind kind);
std::optional<ReminderKind> kindNamed(std::string_view name);

std::string_view triggerName(DueTrigger trigger);  // "first", "later"
std::optional<DueTrigger> triggerNamed(std::string_view name);

std::string_view scheduleName(Schedule schedule);  // "completion", "fixed"
std::optional<Schedule> scheduleNamed(std::string_view name);

// The reminder re-armed by `done`: the last completion set and, for each
// recurring part, the next due date or reading; a part that does not recur
// is spent and cleared. From the completion, the next is one interval
// after it; on a fixed schedule, the first scheduled one after it.
Reminder rearmed(const Reminder& r, const Completion& done, const std::string& chain);

// Why a recurrence cannot fall due one interval from now.
enum class FirstDueProblem {
    None,
    DateAfterTheCalendar,  // "the first due date would fall after 9999-12-31"
    OdometerReadsZero,     // the reading has no odometer to count from
    ReadingBeyond32Bits,   // "the first due reading would have more than 32 bits"
};

// A new reminder's first due date and reading: where a recurrence is given
// without its first one, one interval from `today` or from the vehicle's
// `odometer`, set in `r`; one given stays. Nothing is set when there is a
// problem. Its reason, for the two the interval causes, is firstDueReason's.
FirstDueProblem setFirstDue(Reminder& r, CalendarDate today, int32_t odometer);
std::string_view firstDueReason(FirstDueProblem problem);

// True when nothing is left to fall due: a reminder that did not recur,
// done.
inline bool isSpent(const Reminder& r) { return !r.dueDate && !r.dueOdometer; }

}  // namespace core

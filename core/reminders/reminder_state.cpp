#include "core/reminders/reminder_state.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/reminders/dates.h"

namespace core {
namespace {

// Projections beyond this many days are not worth telling.
constexpr double kLongestProjection = 36500;

ReminderState dateState(const Reminder& r, int64_t daysLeft) {
    if (daysLeft <= 0) return ReminderState::Due;
    return daysLeft <= r.warnDays ? ReminderState::Soon : ReminderState::Ok;
}

ReminderState odometerState(const Reminder& r, std::optional<int64_t> milesLeft) {
    if (!milesLeft) return ReminderState::Unknown;
    if (*milesLeft <= 0) return ReminderState::Due;
    return *milesLeft <= r.warnMiles ? ReminderState::Soon : ReminderState::Ok;
}

ReminderState whicheverFirst(ReminderState a, ReminderState b) {
    for (ReminderState s : {ReminderState::Due, ReminderState::Unknown, ReminderState::Soon})
        if (a == s || b == s) return s;
    return ReminderState::Ok;
}

ReminderState whicheverLater(ReminderState a, ReminderState b) {
    if (a == ReminderState::Ok || b == ReminderState::Ok) return ReminderState::Ok;
    if (a == ReminderState::Unknown || b == ReminderState::Unknown) return ReminderState::Unknown;
    return a == ReminderState::Due && b == ReminderState::Due ? ReminderState::Due : ReminderState::Soon;
}

// The dates at which a recurring date falls due again after `due`.
int64_t missedDates(const Reminder& r, CalendarDate today) {
    if (r.everyMonths <= 0) return 0;
    const bool fixed = r.schedule == Schedule::Fixed;
    const CalendarDate base = fixed ? r.anchor.value_or(*r.dueDate) : *r.dueDate;
    const int64_t first = fixed ? monthsBetween(base, *r.dueDate) / r.everyMonths : 0;
    auto at = [&](int64_t k) { return dayNumber(addMonths(base, (first + k) * r.everyMonths)); };
    int64_t k = std::max<int64_t>(0, monthsBetween(*r.dueDate, today) / r.everyMonths - 1);
    while (k > 0 && at(k) > dayNumber(today)) --k;
    while (at(k + 1) <= dayNumber(today)) ++k;
    return k;
}

int64_t missedMiles(const Reminder& r, int32_t odometer) {
    return r.everyMiles > 0 ? (int64_t{odometer} - *r.dueOdometer) / r.everyMiles : 0;
}

// When a reading `milesLeft` away is expected at `milesPerDay`: none once
// it has come, without a pace to go by, or beyond the longest projection.
std::optional<CalendarDate> projectedDate(CalendarDate today, std::optional<int64_t> milesLeft,
                                          std::optional<double> milesPerDay) {
    if (!milesLeft || *milesLeft <= 0 || !milesPerDay || *milesPerDay <= 0) return std::nullopt;
    const double days = std::ceil(static_cast<double>(*milesLeft) / *milesPerDay);
    if (days > kLongestProjection) return std::nullopt;
    return addDays(today, static_cast<int64_t>(days));
}

// The state by the due date alone or by the due reading alone, and the
// intervals missed since it fell due by that.
struct PartState {
    ReminderState state;
    int64_t missed = 0;
};

// By the due date, where the reminder has one; the days left go in `status`.
std::optional<PartState> stateByDate(const Reminder& r, CalendarDate today, ReminderStatus& status) {
    if (!r.dueDate) return std::nullopt;
    status.daysLeft = dayNumber(*r.dueDate) - dayNumber(today);
    PartState part{dateState(r, *status.daysLeft)};
    if (part.state == ReminderState::Due) part.missed = missedDates(r, today);
    return part;
}

// By the due reading, where the reminder has one; the miles left (while the
// odometer is known) and the date projected go in `status`.
std::optional<PartState> stateByReading(const Reminder& r, CalendarDate today, int32_t odometer,
                                        std::optional<double> milesPerDay, ReminderStatus& status) {
    if (!r.dueOdometer) return std::nullopt;
    if (odometer > 0) status.milesLeft = int64_t{*r.dueOdometer} - odometer;
    PartState part{odometerState(r, status.milesLeft)};
    if (part.state == ReminderState::Due) part.missed = missedMiles(r, odometer);
    status.projected = projectedDate(today, status.milesLeft, milesPerDay);
    return part;
}

}  // namespace

std::string_view stateName(ReminderState state) {
    static constexpr std::array<std::string_view, 5> kNames = {"due", "soon", "unknown", "ok", "done"};
    return kNames[static_cast<size_t>(state)];
}

ReminderStatus reminderStatus(const Reminder& r, CalendarDate today, int32_t odometer,
                              std::optional<double> milesPerDay) {
    ReminderStatus status;
    if (isSpent(r)) {
        status.state = ReminderState::Done;
        return status;
    }
    const std::optional<PartState> byDate = stateByDate(r, today, status);
    const std::optional<PartState> byMiles = stateByReading(r, today, odometer, milesPerDay, status);
    if (byDate && byMiles) {
        const bool first = r.trigger == DueTrigger::First;
        const PartState& date = *byDate;
        const PartState& miles = *byMiles;
        status.state = first ? whicheverFirst(date.state, miles.state) : whicheverLater(date.state, miles.state);
        if (status.state == ReminderState::Due)
            status.missed = first ? std::max(date.missed, miles.missed) : std::min(date.missed, miles.missed);
    } else {
        const PartState& only = byDate ? *byDate : *byMiles;
        status.state = only.state;
        status.missed = only.missed;
    }
    return status;
}

}  // namespace core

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
    std::optional<ReminderState> byDate, byMiles;
    int64_t missedByDate = 0, missedByMiles = 0;
    if (r.dueDate) {
        status.daysLeft = dayNumber(*r.dueDate) - dayNumber(today);
        byDate = dateState(r, *status.daysLeft);
        if (byDate == ReminderState::Due) missedByDate = missedDates(r, today);
    }
    if (r.dueOdometer) {
        if (odometer > 0) status.milesLeft = int64_t{*r.dueOdometer} - odometer;
        byMiles = odometerState(r, status.milesLeft);
        if (byMiles == ReminderState::Due) missedByMiles = missedMiles(r, odometer);
        if (status.milesLeft && *status.milesLeft > 0 && milesPerDay && *milesPerDay > 0) {
            const double days = std::ceil(static_cast<double>(*status.milesLeft) / *milesPerDay);
            if (days <= kLongestProjection) status.projected = addDays(today, static_cast<int64_t>(days));
        }
    }
    if (byDate && byMiles) {
        const bool first = r.trigger == DueTrigger::First;
        status.state = first ? whicheverFirst(*byDate, *byMiles) : whicheverLater(*byDate, *byMiles);
        if (status.state == ReminderState::Due)
            status.missed = first ? std::max(missedByDate, missedByMiles) : std::min(missedByDate, missedByMiles);
    } else {
        status.state = byDate ? *byDate : *byMiles;
        status.missed = missedByDate + missedByMiles;
    }
    return status;
}

}  // namespace core

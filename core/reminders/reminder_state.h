#pragma once
// Where a reminder stands today, from the date and the vehicle's odometer.
#include <cstdint>
#include <optional>

#include "core/numbers/calendar.h"
#include "core/reminders/reminder.h"

namespace core {

// In order of urgency. Unknown: it counts miles and the vehicle's odometer
// reads 0, so whether it has come cannot be told. Done: it did not recur
// and has been completed.
enum class ReminderState { Due, Soon, Unknown, Ok, Done };

std::string_view stateName(ReminderState state);  // "due", "soon", "unknown", "ok", "done"

struct ReminderStatus {
    ReminderState state = ReminderState::Ok;
    // Whole intervals that have passed since it fell due, uncompleted.
    int64_t missed = 0;
    std::optional<int64_t> daysLeft;   // to the due date; 0 or below once it has come
    std::optional<int64_t> milesLeft;  // to the due reading; none while the odometer is unknown
    // When the reading is expected at the miles per day driven lately.
    std::optional<CalendarDate> projected;
};

// The status on `today` of `r` for a vehicle whose odometer reads
// `odometer` and which has lately been driven `milesPerDay` (none when too
// little history tells). Soon is within the reminder's margins; with both
// a date and a reading, First takes the more urgent of the two, Later the
// less urgent; Unknown stands where the unknown reading could decide.
ReminderStatus reminderStatus(const Reminder& r, CalendarDate today, int32_t odometer,
                              std::optional<double> milesPerDay);

}  // namespace core

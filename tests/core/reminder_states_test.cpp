// Where a reminder stands: ok, soon, due or unknown from the date and the
// odometer, the intervals missed, the projected date, and the next due
// date and reading after a completion. Each case is checked against what
// it should show and against a small model of the rules written here on
// the standard library's calendar, over the days and readings around it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "core/reminders/dates.h"
#include "core/reminders/reminder.h"
#include "core/reminders/reminder_state.h"

namespace {

namespace ch = std::chrono;
using core::CalendarDate;
using core::Reminder;

// The model's calendar.
ch::year_month_day ymd(CalendarDate d) {
    // The month and day constructors are explicit and take unsigned, hence the casts. Nothing is
    // checked here: an impossible date gives a value whose ok() is false.
    return ch::year{d.year} / ch::month{static_cast<unsigned>(d.month)} / ch::day{static_cast<unsigned>(d.day)};
}
CalendarDate dateOf(ch::year_month_day d) {
    return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
            static_cast<int>(static_cast<unsigned>(d.day()))};
}
long daysFrom(CalendarDate from, CalendarDate to) {
    return (ch::sys_days(ymd(to)) - ch::sys_days(ymd(from))).count();
}
// Adding months keeps the day number even where the month is too short. 31 January plus one month
// gives 31 February, ok() is false, and the last day, 28 or 29 February, takes its place. Negative
// months work the same way.
CalendarDate plusMonths(CalendarDate d, long months) {
    ch::year_month_day r = ymd(d) + ch::months{months};
    if (!r.ok()) r = r.year() / r.month() / ch::last;
    return dateOf(r);
}
CalendarDate plusDays(CalendarDate d, long days) { return dateOf(ch::sys_days(ymd(d)) + ch::days{days}); }

// The state is kept as text so that it can be compared directly with core::stateName and with the
// table's words.
struct Model {
    std::string state;
    long missed = 0;
    std::optional<CalendarDate> projected;
};

// The rules as a user reads them. A part is due once its date or reading
// has come, soon within its margin, unknown without an odometer; both
// parts: the first to come decides, or with Later the last. Missed: the
// occurrences after the due one that have come too, counted one by one.
Model model(const Reminder& r, CalendarDate today, int odometer, std::optional<double> perDay) {
    if (!r.dueDate && !r.dueOdometer) return {"done", 0, std::nullopt};
    // Left empty when the reminder has no such part, which is how the end of the function tells
    // one part from two.
    std::optional<std::string> byDate, byMiles;
    long missedDate = 0, missedMiles = 0;
    Model m;
    if (r.dueDate) {
        const long left = daysFrom(today, *r.dueDate);
        // The margin includes its last day. With 30 days' warning on 15 March, 14 April is 30 days
        // off and soon, while 15 April is 31 days off and ok.
        byDate = left <= 0 ? "due" : left <= r.warnDays ? "soon" : "ok";
        if (left <= 0 && r.everyMonths > 0) {
            const CalendarDate base = r.schedule == core::Schedule::Fixed && r.anchor ? *r.anchor : *r.dueDate;
            // Occurrences are counted as multiples from the base, not by stepping from one to the
            // next, so a short month does not shift the later ones. Monthly from 2025-12-31 and
            // due 2026-02-28, k stops at 2; the next is 31 March, so on 15 March none is missed.
            // Stepping on from 28 February would give 28 March and lose the 31st.
            long k = 0;
            while (daysFrom(plusMonths(base, k * r.everyMonths), *r.dueDate) > 0) ++k;  // the due one's place
            while (daysFrom(plusMonths(base, (k + missedDate + 1) * r.everyMonths), today) >= 0) ++missedDate;
        }
    }
    if (r.dueOdometer) {
        const long left = long{*r.dueOdometer} - odometer;
        // An odometer of 0 or below means no reading is known. It has to be tested first, or the
        // large distance left would look like ok.
        byMiles = odometer <= 0 ? "unknown" : left <= 0 ? "due" : left <= r.warnMiles ? "soon" : "ok";
        // Starts one interval after the due reading, which is not itself missed. Due at 30000
        // every 5000 with 41000 on the odometer, it counts 35000 and 40000 and stops at 45000,
        // giving 2.
        if (odometer > 0 && left <= 0 && r.everyMiles > 0)
            for (long at = *r.dueOdometer + r.everyMiles; at <= odometer; at += r.everyMiles) ++missedMiles;
        // Projected only while the reading is still ahead and the daily rate is above 0, which
        // also keeps the division defined. 301 miles at 30 a day is 10.03 days, rounded up to 11:
        // from 15 March that is 26 March.
        if (odometer > 0 && left > 0 && perDay && *perDay > 0)
            m.projected = plusDays(today, static_cast<long>(std::ceil(left / *perDay)));
    }
    // An empty optional compares unequal to any text, so a part the reminder lacks cannot match.
    auto any = [&](const char* s) { return byDate == s || byMiles == s; };
    if (byDate && byMiles) {
        // The order of the tests is the rule. With First, one due part settles it, and unknown
        // outranks soon because the unread odometer may already have reached its mark. With Later,
        // one ok part settles it, since the last to come is still far off; due needs both, and due
        // with soon gives soon.
        if (r.trigger == core::DueTrigger::First)
            m.state = any("due") ? "due" : any("unknown") ? "unknown" : any("soon") ? "soon" : "ok";
        else
            m.state = any("ok") ? "ok" : any("unknown") ? "unknown" : byDate == "due" && byMiles == "due" ? "due" : "soon";
        // Left at 0 unless the reminder as a whole is due. Due 2025-03-15 every six months, two
        // dates have come by 2026-03-15; due at 34000 every 5000, none has at 35000. First takes
        // the larger count, 2, and Later the smaller, 0.
        if (m.state == "due")
            m.missed = r.trigger == core::DueTrigger::First ? std::max(missedDate, missedMiles)
                                                           : std::min(missedDate, missedMiles);
    } else {
        // With one part present the other's count is still 0, so the sum is the count of the part
        // that exists.
        m.state = byDate ? *byDate : *byMiles;
        m.missed = missedDate + missedMiles;
    }
    return m;
}

Reminder byDate(CalendarDate due, int everyMonths = 0) {
    Reminder r;
    r.number = 1, r.slot = 1, r.title = "Inspection";
    r.dueDate = due;
    r.everyMonths = everyMonths;
    return r;
}

Reminder byMiles(int due, int everyMiles = 0) {
    Reminder r;
    r.number = 1, r.slot = 1, r.title = "Oil change";
    r.dueOdometer = due;
    r.everyMiles = everyMiles;
    return r;
}

Reminder both(CalendarDate due, int dueMiles, core::DueTrigger trigger) {
    Reminder r = byDate(due, 6);
    r.dueOdometer = dueMiles;
    r.everyMiles = 5000;
    r.trigger = trigger;
    return r;
}

// Works on its own copy, so it can wrap byDate or byMiles inside a table. The anchor may lie
// before the due date, as after some occurrences have passed.
Reminder fixed(Reminder r, CalendarDate anchor) {
    r.schedule = core::Schedule::Fixed;
    r.anchor = anchor;
    return r;
}

std::string shown(const std::optional<CalendarDate>& d) { return d ? core::isoDate(*d) : "none"; }

constexpr CalendarDate kToday{2026, 3, 15};
constexpr auto kFirst = core::DueTrigger::First;
constexpr auto kLater = core::DueTrigger::Later;

struct StateCase {
    const char* name;
    Reminder reminder;
    int odometer;
    std::optional<double> perDay;
    const char* state;
    long missed;
    std::optional<CalendarDate> projected;
};

// The expected answers are worked out for kToday, so moving that date changes them. Several rows
// sit on a limit: 35500 at 35000 is exactly the 500-mile margin and soon, and a due reading equal
// to the odometer is due, not soon.
const StateCase kStates[] = {
    {"date only, far ahead", byDate({2026, 6, 1}), 35000, std::nullopt, "ok", 0, std::nullopt},
    {"date only, within 30 days", byDate({2026, 4, 14}), 35000, std::nullopt, "soon", 0, std::nullopt},
    {"date only, one day past the margin", byDate({2026, 4, 15}), 35000, std::nullopt, "ok", 0, std::nullopt},
    {"date only, today", byDate(kToday), 35000, std::nullopt, "due", 0, std::nullopt},
    {"date only, past, not recurring", byDate({2025, 1, 1}), 35000, std::nullopt, "due", 0, std::nullopt},
    {"odometer only, far", byMiles(40000), 35000, std::nullopt, "ok", 0, std::nullopt},
    {"odometer only, within 500 miles", byMiles(35500), 35000, std::nullopt, "soon", 0, std::nullopt},
    {"odometer only, reached", byMiles(35000), 35000, std::nullopt, "due", 0, std::nullopt},
    {"odometer only, unknown odometer", byMiles(35000), 0, 40.0, "unknown", 0, std::nullopt},
    {"projection: 300 miles at 30 a day", byMiles(35300), 35000, 30.0, "soon", 0, CalendarDate{2026, 3, 25}},
    {"projection: a fraction of a day rounds up", byMiles(35301), 35000, 30.0, "soon", 0, CalendarDate{2026, 3, 26}},
    {"projection with no recent history", byMiles(36000), 35000, std::nullopt, "ok", 0, std::nullopt},
    {"first: the date comes first", both({2026, 3, 1}, 40000, kFirst), 35000, std::nullopt, "due", 0, std::nullopt},
    {"first: the reading comes first", both({2026, 9, 1}, 35000, kFirst), 35100, std::nullopt, "due", 0,
     std::nullopt},
    {"first: neither near", both({2026, 9, 1}, 40000, kFirst), 35000, std::nullopt, "ok", 0, std::nullopt},
    {"first: an unknown reading may have come", both({2026, 9, 1}, 40000, kFirst), 0, std::nullopt, "unknown", 0,
     std::nullopt},
    {"first: a date that has come decides without a reading", both({2026, 3, 1}, 40000, kFirst), 0, std::nullopt,
     "due", 0, std::nullopt},
    {"later: the date has come, the reading not near", both({2026, 3, 1}, 40000, kLater), 35000, std::nullopt, "ok",
     0, std::nullopt},
    {"later: the date has come, the reading is near", both({2026, 3, 1}, 35400, kLater), 35000, std::nullopt,
     "soon", 0, std::nullopt},
    {"later: both have come", both({2026, 3, 1}, 35000, kLater), 35200, std::nullopt, "due", 0, std::nullopt},
    {"later: a far date keeps it ok without a reading", both({2026, 9, 1}, 35000, kLater), 0, std::nullopt, "ok",
     0, std::nullopt},
    {"missed: monthly since January", byDate({2026, 1, 10}, 1), 35000, std::nullopt, "due", 2, std::nullopt},
    {"missed: from 31 January, monthly, not yet 31 March", byDate({2026, 1, 31}, 1), 35000, std::nullopt, "due", 1,
     std::nullopt},
    {"missed: every 5000 miles, 11000 over", byMiles(30000, 5000), 41000, std::nullopt, "due", 2, std::nullopt},
    {"missed: first takes the larger count", both({2025, 3, 15}, 34000, kFirst), 35000, std::nullopt, "due", 2,
     std::nullopt},
    {"missed: later takes the smaller count", both({2025, 3, 15}, 34000, kLater), 35000, std::nullopt, "due", 0,
     std::nullopt},
    {"missed: a fixed schedule counts from its start", fixed(byDate({2026, 2, 28}, 1), {2025, 12, 31}), 35000,
     std::nullopt, "due", 0, std::nullopt},
    {"missed: a fixed schedule's 31st comes back in March", fixed(byDate({2026, 1, 31}, 1), {2025, 12, 31}), 35000,
     std::nullopt, "due", 1, std::nullopt},
    {"the leap day is due on it", byDate({2028, 2, 29}), 35000, std::nullopt, "ok", 0, std::nullopt},
};

TEST(ReminderStates, TableAndModelAgree) {
    for (const StateCase& c : kStates) {
        const core::ReminderStatus s = core::reminderStatus(c.reminder, kToday, c.odometer, c.perDay);
        EXPECT_EQ(core::stateName(s.state), c.state) << c.name;
        EXPECT_EQ(s.missed, c.missed) << c.name;
        EXPECT_EQ(shown(s.projected), shown(c.projected)) << c.name;
        // The model is held to the table as well. The sweep in the next test has no written
        // answers and relies on the model, so it must first agree with these.
        const Model m = model(c.reminder, kToday, c.odometer, c.perDay);
        EXPECT_EQ(m.state, c.state) << c.name << " (the model)";
        EXPECT_EQ(m.missed, c.missed) << c.name << " (the model)";
    }
}

// Every case over the days and readings around it, so no boundary is left
// to the few points the table names.
TEST(ReminderStates, ModelHoldsAroundEachCase) {
    for (const StateCase& c : kStates) {
        // Runs from 2025-01-19 to 2027-05-09, more than a year on either side of kToday, so that
        // yearly and half-yearly intervals are crossed as well as monthly ones.
        for (long day = -420; day <= 420; day += 3) {
            const CalendarDate today = plusDays(kToday, day);
            // 0 makes the reading unknown. The others lie around the case's own odometer: just
            // below it, on it, near the end of a 500-mile margin, and one and two 5000-mile
            // intervals on. A case whose odometer is 0 gives -600 and -1, which are skipped.
            for (int odometer : {0, 1, c.odometer - 600, c.odometer - 1, c.odometer, c.odometer + 499,
                                 c.odometer + 5000, c.odometer + 10001}) {
                if (odometer < 0) continue;
                const core::ReminderStatus s = core::reminderStatus(c.reminder, today, odometer, c.perDay);
                const Model m = model(c.reminder, today, odometer, c.perDay);
                // ASSERT stops at the first disagreement, since one wrong rule would otherwise be
                // reported for hundreds of days and readings.
                ASSERT_EQ(core::stateName(s.state), m.state) << c.name << " on " << core::isoDate(today) << " at " << odometer;
                ASSERT_EQ(s.missed, m.missed) << c.name << " on " << core::isoDate(today) << " at " << odometer;
                ASSERT_EQ(shown(s.projected), shown(m.projected)) << c.name << " on " << core::isoDate(today);
            }
        }
    }
}

// The next due date and reading after a completion, by the model: one
// interval after the completion, or the first scheduled one after it.
// Nothing falls due after the year 9999.
std::optional<CalendarDate> nextDate(const Reminder& r, const core::Completion& done) {
    if (!r.dueDate || r.everyMonths <= 0) return std::nullopt;
    std::optional<CalendarDate> next;
    if (r.schedule == core::Schedule::FromCompletion) next = plusMonths(done.date, r.everyMonths);
    const CalendarDate anchor = r.anchor.value_or(*r.dueDate);
    // Entered with next unset only for a fixed schedule. The occurrence must come after both the
    // due date and the completion: due 2026-03-31 and done on 2 March, the next is 2027-03-31, not
    // the same date again. Due 2024-03-31 and done 2026-05-02, the 2025 and 2026 dates are passed
    // over, and 2027-03-31 is taken.
    for (long k = 1; !next; ++k) {
        const CalendarDate at = plusMonths(anchor, k * r.everyMonths);
        if (daysFrom(*r.dueDate, at) > 0 && daysFrom(done.date, at) > 0) next = at;
    }
    // 9999-06-01 plus twelve months is in the year 10000, which the four-digit form of a date
    // cannot hold, so the reminder has no next date.
    if (next->year > 9999) return std::nullopt;
    return next;
}

struct RearmCase {
    const char* name;
    Reminder reminder;
    core::Completion done;
    std::optional<CalendarDate> date;
    std::optional<int> odometer;
};

// No date or no odometer means that part is gone after the completion. Due at 40000 every 5000 and
// done at 40400, the next reading is 45400 from the completion but 45000 on a fixed schedule; done
// at 51000, the fixed one passes over 45000 and 50000 to 55000.
const RearmCase kRearms[] = {
    {"from the completion, six months", byDate({2026, 3, 1}, 6), {{2026, 3, 10}, 35000, ""}, CalendarDate{2026, 9, 10},
     std::nullopt},
    {"31 January plus one month", byDate({2026, 1, 31}, 1), {{2026, 1, 31}, 35000, ""}, CalendarDate{2026, 2, 28},
     std::nullopt},
    {"31 January plus one month in a leap year", byDate({2028, 1, 31}, 1), {{2028, 1, 31}, 35000, ""},
     CalendarDate{2028, 2, 29}, std::nullopt},
    {"the leap day plus a year", byDate({2028, 2, 29}, 12), {{2028, 2, 29}, 35000, ""}, CalendarDate{2029, 2, 28},
     std::nullopt},
    {"fixed: done early keeps the date", fixed(byDate({2026, 3, 31}, 12), {2026, 3, 31}), {{2026, 3, 2}, 35000, ""},
     CalendarDate{2027, 3, 31}, std::nullopt},
    {"fixed: done late keeps the date", fixed(byDate({2026, 3, 31}, 12), {2026, 3, 31}), {{2026, 5, 2}, 35000, ""},
     CalendarDate{2027, 3, 31}, std::nullopt},
    {"fixed: two years late skips to the next", fixed(byDate({2024, 3, 31}, 12), {2024, 3, 31}),
     {{2026, 5, 2}, 35000, ""}, CalendarDate{2027, 3, 31}, std::nullopt},
    {"fixed: monthly on the 31st after February", fixed(byDate({2026, 2, 28}, 1), {2026, 1, 31}),
     {{2026, 2, 27}, 35000, ""}, CalendarDate{2026, 3, 31}, std::nullopt},
    {"miles from the completion", byMiles(40000, 5000), {{2026, 3, 1}, 40400, ""}, std::nullopt, 45400},
    {"miles on a fixed schedule", fixed(byMiles(40000, 5000), {2026, 1, 1}), {{2026, 3, 1}, 40400, ""}, std::nullopt,
     45000},
    {"miles on a fixed schedule, far past", fixed(byMiles(40000, 5000), {2026, 1, 1}), {{2026, 3, 1}, 51000, ""},
     std::nullopt, 55000},
    {"not recurring: spent", byDate({2026, 3, 1}), {{2026, 3, 1}, 35000, ""}, std::nullopt, std::nullopt},
    {"past the calendar's last year: spent", byDate({9999, 6, 1}, 12), {{9999, 6, 1}, 35000, ""}, std::nullopt,
     std::nullopt},
    {"both: each part re-armed", both({2026, 3, 1}, 40000, kFirst), {{2026, 3, 1}, 39000, ""},
     CalendarDate{2026, 9, 1}, 44000},
};

TEST(ReminderStates, ACompletionReArmsByTheRecurrence) {
    for (const RearmCase& c : kRearms) {
        const Reminder next = core::rearmed(c.reminder, c.done, "chain");
        EXPECT_EQ(shown(next.dueDate), shown(c.date)) << c.name;
        EXPECT_EQ(next.dueOdometer, c.odometer) << c.name;
        // The model gets the reminder as it was before the completion, because the next date
        // depends on the old due date. It covers dates alone; the reading is checked against the
        // table.
        EXPECT_EQ(shown(next.dueDate), shown(nextDate(c.reminder, c.done))) << c.name << " (the model)";
        EXPECT_EQ(next.last, c.done) << c.name;
        // Re-armed, it is no longer due (a monthly one is soon at once).
        const std::string_view state =
            core::stateName(core::reminderStatus(next, c.done.date, c.done.odometer, std::nullopt).state);
        // Judged on the completion's own day and reading, the earliest moment that counts. A
        // reminder with neither part left is done in both, which also passes the check below.
        EXPECT_EQ(state, model(next, c.done.date, c.done.odometer, std::nullopt).state) << c.name;
        EXPECT_NE(state, "due") << c.name;
    }
}

// A re-armed fixed schedule goes on from its own start, month after month.
TEST(ReminderStates, AFixedMonthlyScheduleStaysOnItsDay) {
    Reminder r = fixed(byDate({2026, 1, 31}, 1), {2026, 1, 31});
    std::string dates;
    for (int month = 0; month < 4; ++month) {
        // Completed on each due date in turn. The result feeds the next round, so the anchor of 31
        // January has to survive every re-arming; if it were replaced by 28 February, March would
        // give the 28th and not the 31st.
        r = core::rearmed(r, {*r.dueDate, 35000, ""}, "chain");
        dates += core::isoDate(*r.dueDate) + " ";
    }
    EXPECT_EQ(dates, "2026-02-28 2026-03-31 2026-04-30 2026-05-31 ");
}

// A new reminder's first due date and reading: one interval from today
// and the odometer where a recurrence comes without them; what is given
// stays; nothing set where one cannot be kept.
TEST(ReminderStates, ANewRecurrenceFallsDueOneIntervalFromNow) {
    using Problem = core::FirstDueProblem;
    struct Case {
        const char* name;
        std::optional<CalendarDate> dueDate;
        std::optional<int32_t> dueOdometer;
        int32_t everyMonths, everyMiles, odometer;
        CalendarDate today;
        Problem problem;
        std::optional<CalendarDate> date;
        std::optional<int32_t> reading;
    };
    // 35200 + 5000 gives 40200, and 2147483000 + 5000 passes 2147483647, the largest 32-bit
    // reading. An odometer of 0 is a problem only where the due reading has to be counted from it;
    // with 36000 given, it is not used.
    const Case cases[] = {
        {"both from now", {}, {}, 6, 5000, 35200, {2026, 3, 7}, Problem::None, CalendarDate{2026, 9, 7}, 40200},
        {"the month's end kept", {}, {}, 1, 0, 0, {2026, 1, 31}, Problem::None, CalendarDate{2026, 2, 28}, {}},
        {"a leap year's end of February", {}, {}, 1, 0, 0, {2028, 1, 31}, Problem::None, CalendarDate{2028, 2, 29}, {}},
        {"given: they stay", CalendarDate{2026, 5, 1}, 36000, 6, 5000, 35200, {2026, 3, 7}, Problem::None,
         CalendarDate{2026, 5, 1}, 36000},
        {"no recurrence: nothing set", {}, 36000, 0, 0, 0, {2026, 3, 7}, Problem::None, {}, 36000},
        {"past the calendar", {}, {}, 12, 0, 0, {9999, 3, 7}, Problem::DateAfterTheCalendar, {}, {}},
        {"no odometer to count from", {}, {}, 6, 5000, 0, {2026, 3, 7}, Problem::OdometerReadsZero, {}, {}},
        {"a reading given needs no odometer", {}, 36000, 0, 5000, 0, {2026, 3, 7}, Problem::None, {}, 36000},
        {"more than 32 bits", {}, {}, 6, 5000, 2147483000, {2026, 3, 7}, Problem::ReadingBeyond32Bits, {}, {}},
    };
    for (const Case& c : cases) {
        Reminder r;
        r.dueDate = c.dueDate;
        r.dueOdometer = c.dueOdometer;
        r.everyMonths = c.everyMonths;
        r.everyMiles = c.everyMiles;
        EXPECT_EQ(core::setFirstDue(r, c.today, c.odometer), c.problem) << c.name;
        // On a problem the reminder must be left as it was given, even in the part that could have
        // been set: six months from 7 March is a good date, but with the odometer at 0 it is not
        // stored.
        EXPECT_EQ(shown(r.dueDate), shown(c.problem == Problem::None ? c.date : c.dueDate)) << c.name;
        EXPECT_EQ(r.dueOdometer, c.problem == Problem::None ? c.reading : c.dueOdometer) << c.name;
    }
}

TEST(ReminderDates, DatesReadStrictlyWithTheirReason) {
    struct Case {
        const char* text;
        const char* why;  // empty: read
    };
    // The form is checked before the numbers: 2026-1-01 is refused for its missing digit, and
    // +026-01-01 has ten characters but a sign where a digit belongs. Once the form fits, the
    // reason names the part that is out of range.
    const Case cases[] = {
        {"2026-02-28", ""},         {"2028-02-29", ""},
        {"2026-02-29", "February 2026 has 28 days"},
        {"2026-02-30", "February 2026 has 28 days"},
        {"2026-04-31", "April 2026 has 30 days"},
        {"2026-13-01", "no month 13"}, {"2026-00-10", "no month 0"},
        {"0000-01-01", "no year 0"},   {"2026-1-01", "YYYY-MM-DD"},
        {"26-01-01", "YYYY-MM-DD"},    {"2026/01/01", "YYYY-MM-DD"},
        {"2026-01-0x", "YYYY-MM-DD"},  {"", "YYYY-MM-DD"},
        {"+026-01-01", "YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<CalendarDate> d = core::parseIsoDate(c.text, &why);
        EXPECT_EQ(d.has_value(), *c.why == '\0') << c.text;
        if (d) EXPECT_EQ(core::isoDate(*d), c.text);
        else EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(ReminderDates, DayNumbersAgreeWithTheModelOverFourCenturies) {
    // The Gregorian calendar repeats after 400 years, or 146097 days, so 150000 days on each side
    // of 1970 cover a full cycle, with its century years that are not leap years. Steps of 17 days
    // land on different days of the month.
    for (long day = -150000; day <= 150000; day += 17) {
        const CalendarDate d = plusDays({1970, 1, 1}, day);
        ASSERT_EQ(core::dayNumber(d), day) << core::isoDate(d);
        ASSERT_EQ(core::dateOfDay(day), d) << day;
        // Thirteen months forward and 25 back each cross at least one year's end, and the days at
        // a month's end test the move to a shorter month in both directions.
        ASSERT_EQ(core::addMonths(d, 13), plusMonths(d, 13)) << core::isoDate(d);
        ASSERT_EQ(core::addMonths(d, -25), plusMonths(d, -25)) << core::isoDate(d);
    }
}

TEST(ReminderDates, SpokenWithTheYearOnlyWhenItIsAnother) {
    EXPECT_EQ(core::spokenDate({2026, 3, 12}, kToday), "12 March");
    EXPECT_EQ(core::spokenDate({2027, 1, 2}, kToday), "2 January 2027");
}

}  // namespace

/*
 * Turns due entries into text in three forms: a UTF-8 line, a CSV row and a code page 437 notice.
 * dueLine wraps dueDetail, which joins datePart and odometerPart as the reminder has a date, an
 * odometer or both. dueNotice does its own fitting to a width, and its size arithmetic needs one
 * byte per character, hence code page 437.
 */
#include "core/reminders/due_text.h"

#include "core/reminders/dates.h"
#include "core/text/cp437.h"
#include "core/text/terminal_text.h"

namespace core {
namespace {

std::string plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Needs dueDate and daysLeft set; dueDetail calls it only for a reminder with a due date. 0 and 1
// days have their own wording, so the counted form starts at 2.
std::string datePart(const Reminder& r, const ReminderStatus& s, CalendarDate today) {
    const int64_t days = *s.daysLeft;
    const std::string date = spokenDate(*r.dueDate, today);
    if (days < 0) return "since " + date;
    if (days == 0) return "today";
    if (days == 1) return "tomorrow, " + date;
    return "on " + date + ", in " + plural(days, "day", "days");
}

std::string odometerPart(const Reminder& r, const ReminderStatus& s, CalendarDate today) {
    std::string text = "at " + std::to_string(*r.dueOdometer) + " miles";
    if (!s.milesLeft) return text + ", odometer not recorded";
    const int64_t left = *s.milesLeft;
    // Negative means past the mark: -120 at 40000 reads "at 40000 miles, 120 over".
    if (left < 0) return text + ", " + std::to_string(-left) + " over";
    if (left == 0) return text + ", reached";
    text += ", in about " + plural(left, "mile", "miles");
    if (s.projected) text += ", around " + spokenDate(*s.projected, today);
    return text;
}

}  // namespace

std::string dueDetail(const DueEntry& e, CalendarDate today) {
    const Reminder& r = e.reminder;
    const ReminderStatus& s = e.status;
    // A done entry is described by `last` alone, which must be set in this state.
    if (s.state == ReminderState::Done)
        return "on " + spokenDate(r.last->date, today) + ", at " + std::to_string(r.last->odometer) + " miles";
    std::string text;
    if (r.dueDate) text = datePart(r, s, today);
    if (r.dueOdometer) text += (text.empty() ? "" : "; ") + odometerPart(r, s, today);
    if (s.missed > 0) text += "; " + plural(s.missed, "interval", "intervals") + " missed";
    return text;
}

std::string dueLine(const DueEntry& e, CalendarDate today) {
    const std::string vehicle =
        e.hasVehicle ? cp437::toUtf8(e.vehicle) : "slot " + std::to_string(e.reminder.slot) + ", no vehicle";
    return std::to_string(e.reminder.number) + ": " + terminalSafe(e.reminder.title) + " (" + vehicle + ") " +
           std::string(stateName(e.status.state)) + ": " + dueDetail(e, today);
}

const CsvRecord& dueCsvHeader() {
    // The columns are in the order dueCsvRow fills them; change both together.
    static const CsvRecord header = {"number",   "slot",         "vehicle",        "title",
                                     "kind",     "state",        "due_date",       "due_odometer",
                                     "projected_date", "last_done_date", "last_done_odometer"};
    return header;
}

CsvRecord dueCsvRow(const DueEntry& e) {
    const Reminder& r = e.reminder;
    return {std::to_string(r.number),
            std::to_string(r.slot),
            e.hasVehicle ? cp437::toUtf8(e.vehicle) : "",
            r.title,
            std::string(kindName(r.kind)),
            std::string(stateName(e.status.state)),
            r.dueDate ? isoDate(*r.dueDate) : "",
            r.dueOdometer ? std::to_string(*r.dueOdometer) : "",
            e.status.projected ? isoDate(*e.status.projected) : "",
            r.last ? isoDate(r.last->date) : "",
            r.last ? std::to_string(r.last->odometer) : ""};
}

std::string dueNotice(const std::vector<DueEntry>& entries, std::size_t width) {
    std::vector<std::string> items;
    bool anyDue = false, anySoon = false;
    for (const DueEntry& e : entries) {
        if (!callsForAttention(e)) continue;
        (e.status.state == ReminderState::Due ? anyDue : anySoon) = true;
        // The vehicle name is already in code page 437; only the title needs converting.
        items.push_back(cp437::fromUtf8(e.reminder.title) + " (" + e.vehicle + ")");
    }
    if (items.empty()) return "";
    const auto count = static_cast<int64_t>(items.size());
    const std::string head = plural(count, "reminder", "reminders") +
                             (anyDue && anySoon ? " due or soon: " : anyDue ? " due: " : " due soon: ");
    const std::string key = "  Alt+R";
    std::string all;
    for (const std::string& item : items) all += (all.empty() ? "" : ", ") + item;
    // Tried whole first, since the complete list needs no room for " ...".
    if (head.size() + all.size() + key.size() <= width) return head + all + key;
    // As many as fit with " ..." after them; at least the first, cut short.
    std::string listed;
    for (const std::string& item : items) {
        const std::string more = (listed.empty() ? "" : ", ") + item;
        // The 4 is the length of " ..."; stopping at the first title that does not fit keeps the
        // order.
        if (head.size() + listed.size() + more.size() + 4 + key.size() > width) break;
        listed += more;
    }
    if (!listed.empty()) return head + listed + " ..." + key;
    // Room for the first title after head, key and "...": with width 80, "1 reminder due: " (16)
    // and the key (7) leave 54. The comparison comes first because the unsigned subtraction would
    // wrap at a narrow width.
    const std::size_t room = width > head.size() + key.size() + 3 ? width - head.size() - key.size() - 3 : 0;
    // The final cut holds the limit when even head and key do not fit.
    return (head + items.front().substr(0, room) + "..." + key).substr(0, width);
}

}  // namespace core

/*
 * Lists, adds and completes reminders. Each command checks the directory first, and the two that
 * change something also turn away a closed year. The rest runs inside told, so that the helpers
 * and the core calls can simply throw and the command still ends in one message and false. Results
 * are printed after the change has returned, so a refused change prints no number or line on
 * `out`.
 */
#include "app/reminder_commands.h"

#include <algorithm>
#include <optional>

#include "core/files/paths.h"
#include "core/reminders/dates.h"
#include "core/reminders/due_list.h"
#include "core/reminders/due_text.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/text/cp437.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace app {

using namespace core;

namespace {

// Runs `work`, telling what it throws on `err` as a refusal.
template <typename Work>
bool told(std::ostream& err, Work&& work) {
    // Exceptions of other types pass through to the caller.
    try {
        return work();
    } catch (const DataFileError& e) {
        return report(err, e);
    } catch (const ReminderFileError& e) {
        err << "pxm: " << e.what() << '\n';
    } catch (const ReminderRefused& e) {
        err << "pxm: " << e.what() << '\n';
    }
    return false;
}

bool refusedInClosedYear(const std::string& dataDir, std::ostream& err) {
    // The commands take "" as the current directory, but closedYearOf is given a path it can look
    // at, hence ".".
    const std::optional<int> year = closedYearOf(dataDir.empty() ? "." : dataDir);
    if (year) err << "pxm: " << closedYearRefusal(*year) << '\n';
    return year.has_value();
}

// The vehicle of `slot`; a refusal when the slot holds none.
VehicleRecord vehicleOf(const std::string& dataDir, int slot) {
    const std::optional<VehicleRecord> vehicle = storedVehicle(inDirectory(dataDir, slotFileName(slot)));
    if (!vehicle) throw ReminderRefused("slot " + std::to_string(slot) + " holds no vehicle");
    return *vehicle;
}

}  // namespace

bool printDue(const std::string& dataDir, bool all, DueLayout layout, CalendarDate today, std::ostream& out,
              std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    return told(err, [&] {
        std::vector<DueEntry> entries = dueEntries(dataDir, today);
        // Without `all`, entries that do not call for attention are dropped here, before either
        // layout sees them.
        if (!all) std::erase_if(entries, [](const DueEntry& e) { return !callsForAttention(e); });
        if (layout == DueLayout::Lines) {
            for (const DueEntry& e : entries) out << dueLine(e, today) << '\n';
            return true;
        }
        // The header goes out even when no entry is left, whereas the Lines layout then prints
        // nothing.
        out << csvLine(dueCsvHeader());
        for (const DueEntry& e : entries) {
            CsvRecord row = dueCsvRow(e);
            // Each field is changed before csvLine joins the row, so the CSV quoting is applied to
            // the text as it will be shown.
            if (layout == DueLayout::CsvOnTerminal) std::ranges::for_each(row, [](auto& f) { f = terminalSafe(f); });
            out << csvLine(row);
        }
        return true;
    });
}

bool addReminderCommand(const std::string& dataDir, const ReminderOptions& o, CalendarDate today, std::ostream& out,
                        std::ostream& err) {
    if (!usableDirectory(dataDir, err) || refusedInClosedYear(dataDir, err)) return false;
    return told(err, [&] {
        // Slot and title are dereferenced unchecked: the options must hold both. An empty slot
        // throws here, before the reminder is built.
        const VehicleRecord vehicle = vehicleOf(dataDir, *o.slot);
        Reminder r;
        r.slot = *o.slot;
        r.title = *o.title;
        r.kind = o.kind.value_or(ReminderKind::Service);
        r.trigger = o.trigger.value_or(DueTrigger::First);
        // An interval of 0 stands for no recurrence by that measure; the tests below rely on it.
        r.everyMonths = o.everyMonths.value_or(0);
        r.everyMiles = o.everyMiles.value_or(0);
        r.schedule = o.fixed ? Schedule::Fixed : Schedule::FromCompletion;
        r.dueDate = o.dueDate;
        // A due date given by the user wins. Otherwise the first one is counted from today: 6
        // months from 2026-03-15 gives 2026-09-15.
        if (!r.dueDate && r.everyMonths > 0) {
            r.dueDate = addMonths(today, r.everyMonths);
            if (!isRealDate(*r.dueDate)) throw ReminderRefused("the first due date would fall after 9999-12-31");
        }
        r.dueOdometer = o.dueOdometer;
        if (!r.dueOdometer && r.everyMiles > 0) {
            // Counting from an odometer that was never set would give a meaningless first reading,
            // so the user has to supply it.
            if (vehicle.vehmileage <= 0)
                throw ReminderRefused("the odometer of slot " + std::to_string(r.slot) +
                                      " reads 0: give the first reading with '--due-odometer'");
            // The sum is taken in 64 bits so that it cannot overflow before the check: 35200 +
            // 5000 gives 40200, but 2147483000 + 5000 exceeds INT32_MAX and is refused.
            const int64_t due = int64_t{vehicle.vehmileage} + r.everyMiles;
            if (due > INT32_MAX) throw ReminderRefused("the first due reading would have more than 32 bits");
            r.dueOdometer = static_cast<int32_t>(due);
        }
        out << addReminder(dataDir, r) << '\n';
        return true;
    });
}

bool doneCommand(const std::string& dataDir, const ReminderOptions& o, CalendarDate today, std::time_t now,
                 std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err) || refusedInClosedYear(dataDir, err)) return false;
    return told(err, [&] {
        const std::vector<Reminder> reminders = readReminderBook(dataDir);
        const auto r = std::find_if(reminders.begin(), reminders.end(),
                                    [&](const Reminder& each) { return each.number == o.done; });
        if (r == reminders.end()) throw ReminderRefused("no reminder " + std::to_string(o.done));
        const VehicleRecord vehicle = vehicleOf(dataDir, r->slot);
        // What the user left out falls back to today, the vehicle's odometer and an empty note.
        Completion done{o.date.value_or(today), o.odometer.value_or(vehicle.vehmileage), o.note.value_or("")};
        // Refused only when the reading came from the vehicle and the reminder is due by reading.
        // One due by date alone may be completed at 0.
        if (!o.odometer && done.odometer <= 0 && r->dueOdometer)
            throw ReminderRefused("the odometer of slot " + std::to_string(r->slot) +
                                  " reads 0: give the reading with '--odometer'");
        const Reminder updated = completeReminder(dataDir, o.done, done, cp437::toUtf8(vehicle.vehname), today, now);
        // The list is computed for the updated reminder alone, so its front entry is the line to
        // print.
        const std::vector<DueEntry> entries = dueEntries(dataDir, {updated}, today);
        out << dueLine(entries.front(), today) << '\n';
        return true;
    });
}

}  // namespace app

/*
 * Runs reminder changes for the windows, turning refusals and file errors into message boxes and a
 * false result, and remakes the Reminders window after a success. Core's reminder messages are
 * UTF-8 and are converted to code page 437 for display; the vehicle's name goes the other way.
 */
#include "forms/reminder_changes.h"

#include "core/files/file_failure.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/text/cp437.h"
#include "core/vehicles/file_names.h"
#include "toolkit/label_text.h"

namespace forms {
namespace {

// Escaped because the text can hold typed values or file names, where an ampersand would be taken
// as an access key mark.
void tell(Env& env, const std::string& text) { env.tk.msgBox(toolkit::escapeAccessKeys(text), 0, ""); }

}  // namespace

int currentSlot(const Env& env) { return core::slotOfFile(env.state.dataFile); }

std::string currentVehicleName(const Env& env) { return core::cp437::toUtf8(env.state.vehicle.name); }

bool reminderChanged(Env& env, const std::function<void()>& change) {
    try {
        change();
        return true;
    } catch (const core::ReminderRefused& e) {
        env.tk.msgBox(toolkit::asSentence(core::cp437::fromUtf8(e.what())), 0, "");
    } catch (const core::ReminderFileError& e) {
        tell(env, core::cp437::fromUtf8(e.what()) + ".\rNothing has changed.");
    } catch (const core::DataFileError& e) {
        tell(env, "The reminders could not be saved: " + e.failure() + " (" + e.file() + ").\rNothing has changed.");
    }
    return false;
}

void showRemindersAfresh(Env& env, ReminderChoice& choice, FormId done, int32_t number) {
    // Set before the list is shown again, since the new window takes its chosen reminder from
    // here.
    choice.number = number;
    env.tk.unload(done);
    env.tk.unload(FormId::Reminders);
    env.tk.show(FormId::Reminders);
}

void prefill(toolkit::Control& box, std::string text) {
    const size_t end = text.size();
    box.setText(std::move(text));
    const toolkit::TextView view = toolkit::textViewOf(box.layout());
    box.buffer().placeCaret(0, end);
    box.buffer().follow(static_cast<size_t>(view.height), static_cast<size_t>(view.width));
}

bool refusedField(Env& env, const std::string& field, const std::string& typed, const std::string& why) {
    tell(env, field + " '" + typed + "': " + why + ".");
    return false;
}

}  // namespace forms

/*
 * Gives the toolkit one maker per FormId, a closure that builds the form's definition each time it
 * is called. Forms that need only Env stand in a table; the calculator and three reminder windows
 * also take an object created here. Env is captured by reference and must outlive the makers.
 */
#include "core/numbers/calc_engine.h"
#include "forms/forms.h"
#include "forms/manual_viewer.h"
#include "forms/reminder_changes.h"

namespace forms {

void registerForms(Env& env) {
    struct Entry {
        FormId form;
        toolkit::FormDefinition (*make)(Env&);
    };
    static const Entry entries[] = {
        {FormId::MainMenu, mainMenuForm},
        {FormId::Expenses, expensesForm},
        {FormId::Mileage, mileageForm},
        {FormId::Statistics, statisticsForm},
        {FormId::FileManager, fileManagerForm},
        {FormId::ManualViewer, manualViewerForm},
        {FormId::About, aboutForm},
        {FormId::Banner, bannerForm},
        {FormId::ClosedYearNote, closedYearNoteForm},
        {FormId::DueNotice, dueNoticeForm},
        {FormId::Trips, tripsForm},
    };
    for (const Entry& e : entries) env.tk.registerForm(e.form, [&env, make = e.make] { return make(env); });
    // Owned by the maker, so each calculator definition it builds is handed the same state.
    auto numbers = std::make_shared<core::CalculatorState>();
    env.tk.registerForm(FormId::Calculator, [&env, numbers] { return calculatorForm(env, numbers); });
    // One object for all three reminder makers: a number chosen in one window is the number the
    // others work on.
    auto choice = std::make_shared<ReminderChoice>();
    env.tk.registerForm(FormId::Reminders, [&env, choice] { return remindersForm(env, choice); });
    env.tk.registerForm(FormId::ReminderEntry, [&env, choice] { return reminderEntryForm(env, choice); });
    env.tk.registerForm(FormId::ReminderDone, [&env, choice] { return reminderDoneForm(env, choice); });
    env.tk.setHelp([&env](toolkit::Form& active) { helpOn(env, active.id()); });
}

}  // namespace forms

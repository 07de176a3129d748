#pragma once
// One definition function per form module: its layout and its handlers.
#include <memory>

#include "forms/env.h"

namespace core {
struct CalculatorState;
}

namespace forms {

struct ReminderChoice;

toolkit::FormDefinition mainMenuForm(Env& env);
toolkit::FormDefinition expensesForm(Env& env);
toolkit::FormDefinition mileageForm(Env& env);
toolkit::FormDefinition statisticsForm(Env& env);
toolkit::FormDefinition fileManagerForm(Env& env);
// The calculator's numbers stay from one of its loads to the next.
toolkit::FormDefinition calculatorForm(Env& env, const std::shared_ptr<core::CalculatorState>& numbers);
toolkit::FormDefinition manualViewerForm(Env& env);
toolkit::FormDefinition aboutForm(Env& env);
toolkit::FormDefinition bannerForm(Env& env);
toolkit::FormDefinition closedYearNoteForm(Env& env);  // the closed year told below the main menu
toolkit::FormDefinition dueNoticeForm(Env& env);        // the reminders due, told below the main menu
// The Reminders window and the two it opens share the reminder worked on.
toolkit::FormDefinition remindersForm(Env& env, const std::shared_ptr<ReminderChoice>& choice);
toolkit::FormDefinition reminderEntryForm(Env& env, const std::shared_ptr<ReminderChoice>& choice);
toolkit::FormDefinition reminderDoneForm(Env& env, const std::shared_ptr<ReminderChoice>& choice);
toolkit::FormDefinition tripsForm(Env& env);

}  // namespace forms

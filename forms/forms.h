#pragma once
// One definition function per form module: its layout and its handlers.
#include "forms/env.h"

namespace forms {

toolkit::FormDefinition mainMenuForm(Env& env);
toolkit::FormDefinition expensesForm(Env& env);
toolkit::FormDefinition mileageForm(Env& env);
toolkit::FormDefinition statisticsForm(Env& env);
toolkit::FormDefinition fileManagerForm(Env& env);
toolkit::FormDefinition calculatorForm(Env& env);
toolkit::FormDefinition manualViewerForm(Env& env);
toolkit::FormDefinition aboutForm(Env& env);
toolkit::FormDefinition bannerForm(Env& env);
toolkit::FormDefinition closedYearNoteForm(Env& env);  // the closed year told below the main menu

}  // namespace forms

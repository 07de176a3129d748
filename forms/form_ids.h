#pragma once
// The program's forms by job: the handles the toolkit shows, hides and
// unloads them by, and F1 finds their section of the manual by.
#include "toolkit/form_id.h"

namespace toolkit {

enum class FormId : int {
    MainMenu = 1,
    Expenses,
    Mileage,
    Statistics,
    FileManager,
    Calculator,
    ManualViewer,
    About,
    Banner,
    ClosedYearNote,
    Reminders,
    ReminderEntry,
    ReminderDone,
    DueNotice,
    Trips,
};

}  // namespace toolkit

namespace forms {
using toolkit::FormId;
}  // namespace forms

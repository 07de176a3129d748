#pragma once
// Where a form's menu bar titles and drop-down lists lie on the screen.
#include <string>
#include <vector>

#include "toolkit/desktop.h"

namespace toolkit {

struct MenuEntry {
    std::string caption;   // with its "&" access mark
    std::string shortcut;  // shown at the right, e.g. "Ctrl+F4"
    std::string name;      // the handler's control name
};

// Screen column where title `t` starts (its highlight includes one blank on each side).
int menuTitleColumn(const Form& form, int title);
int menuTitleWidth(const Form& form, int title);
// Entries of a drop-down: a title's items, or for title -1 the control menu.
std::vector<MenuEntry> menuEntries(const Form& form, int title);
Rect dropDownRect(const Form& form, int title);

}  // namespace toolkit

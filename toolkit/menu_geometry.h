#pragma once
// A form's menus: which is open, and where the bar's titles and a
// drop-down's entries lie on the screen.
#include <string>
#include <vector>

#include "toolkit/form.h"

namespace toolkit {

struct MenuState {
    Form* form = nullptr;
    int title = -1;     // index in the form's menu; -1 for the control menu
    int item = -1;      // highlighted item of an open drop-down
    bool open = false;  // a drop-down is open (else: the bar is selected)
    bool operator==(const MenuState&) const = default;
};

struct MenuEntry {
    std::string caption;   // with its "&" access mark
    std::string shortcut;  // shown at the right, e.g. "Ctrl+F4"
};

// Screen column where title `t` starts (its highlight includes one blank on each side).
int menuTitleColumn(const Form& form, int title);
int menuTitleWidth(const Form& form, int title);
// Entries of a drop-down: a title's items, or for title -1 the control menu.
std::vector<MenuEntry> menuEntries(const Form& form, int title);
Rect dropDownRect(const Form& form, int title);

}  // namespace toolkit

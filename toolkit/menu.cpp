/*
 * Places a form's menus on the screen and runs them from keys and clicks. The selected form, title
 * and highlighted item live in menu_, which the key and click handlers share. Both lead to
 * runMenuEntry, which opens a drop-down, closes the form or fires a Click. Entry order is the same
 * in the geometry and the handlers, so an index found from a row or a key names the same entry.
 */
#include <algorithm>
#include <cctype>

#include "toolkit/label_text.h"
#include "toolkit/menu_geometry.h"
#include "toolkit/desktop.h"

namespace toolkit {

int menuTitleWidth(const Form& f, int t) {
    return static_cast<int>(stripAccessKeys(f.layout().menu[static_cast<size_t>(t)].caption).text.size()) + 2;
}

int menuTitleColumn(const Form& f, int t) {
    int col = f.client().left + 1;
    for (int i = 0; i < t; ++i) col += menuTitleWidth(f, i);
    return col;
}

std::vector<MenuEntry> menuEntries(const Form& f, int title) {
    if (title < 0) return {{"&Close", "Ctrl+F4", ""}};
    std::vector<MenuEntry> entries;
    for (const MenuItemLayout& item : f.layout().menu[static_cast<size_t>(title)].items)
        entries.push_back({item.caption, "", item.name});
    return entries;
}

// Widths count the text without access marks, plus two blanks before a shortcut. The control menu
// needs 5 + 2 + 7 = 14, so its rectangle is 18 wide and 3 high.
Rect dropDownRect(const Form& f, int title) {
    std::vector<MenuEntry> entries = menuEntries(f, title);
    int width = 0;
    for (const MenuEntry& e : entries) {
        int w = static_cast<int>(stripAccessKeys(e.caption).text.size());
        if (!e.shortcut.empty()) w += 2 + static_cast<int>(e.shortcut.size());
        width = std::max(width, w);
    }
    int top = title < 0 ? f.top() + 1 : f.menuRow() + 1;
    int left = title < 0 ? f.left() : menuTitleColumn(f, title) - 1;
    // Near the right edge the box moves left to fit; one wider than the screen starts at column 0.
    left = std::min(left, kCols - (width + 4));
    return {top, std::max(0, left), static_cast<int>(entries.size()) + 2, width + 4};
}

void Desktop::openMenu(Form& f, int title) { menu_ = MenuState{&f, title, 0, true}; }

// Item -1 stands for the title itself: it opens the drop-down if there are items, else it fires
// the title's own Click. The menu is closed before the event fires, so the handler does not start
// under an open menu.
void Desktop::runMenuEntry(Form& f, int title, int item) {
    if (title < 0) {
        closeMenu();
        closeCommand(f.name());
        return;
    }
    const MenuLayout& m = f.layout().menu[static_cast<size_t>(title)];
    if (item < 0 && !m.items.empty()) {
        openMenu(f, title);
        return;
    }
    closeMenu();
    EventArgs args;
    fire(f, item < 0 ? m.name : m.items[static_cast<size_t>(item)].name, Event::Click, args);
}

bool Desktop::handleMenuKey(Form& f, const InputEvent& e) {
    if (e.type != InputEvent::Type::Key) return false;
    int titles = static_cast<int>(f.layout().menu.size());
    auto stepTitle = [&](int delta) {
        if (menu_.title < 0 || titles == 0) return;
        // C++ keeps the sign of a remainder, hence the second addition: from title 0 of 3, a step
        // of -1 gives -1, then 2. The control menu, title -1, has no neighbours to step to.
        menu_.title = ((menu_.title + delta) % titles + titles) % titles;
        menu_.item = 0;
    };
    if (!menu_.open) {
        if (e.is(KeyCode::Left)) stepTitle(-1);
        else if (e.is(KeyCode::Right)) stepTitle(1);
        else if (e.is(KeyCode::Enter) || e.is(KeyCode::Down)) runMenuEntry(f, menu_.title, -1);
        else if (e.key == KeyCode::Char && !e.ctrl) {
            char upper = static_cast<char>(std::toupper(e.ch));
            // Closing comes before the search, since a match may open a drop-down that must stay;
            // a letter without a match just leaves the bar.
            closeMenu();
            for (int t = 0; t < titles; ++t)
                if (accessKey(f.layout().menu[static_cast<size_t>(t)].caption) == upper) {
                    runMenuEntry(f, t, -1);
                    break;
                }
        } else closeMenu();
        return true;
    }
    std::vector<MenuEntry> entries = menuEntries(f, menu_.title);
    int count = static_cast<int>(entries.size());
    if (e.is(KeyCode::Up)) menu_.item = (menu_.item + count - 1) % count;
    else if (e.is(KeyCode::Down)) menu_.item = (menu_.item + 1) % count;
    else if (e.is(KeyCode::Left)) stepTitle(-1);
    else if (e.is(KeyCode::Right)) stepTitle(1);
    else if (e.is(KeyCode::Enter)) runMenuEntry(f, menu_.title, menu_.item);
    else if (e.is(KeyCode::Escape) || e.is(KeyCode::F10)) closeMenu();
    else if ((e.is(KeyCode::F4) && e.ctrl) || (e.key == KeyCode::Char && e.ctrl && e.ch == 'w')) {
        closeMenu();
        // False hands the close key back to the caller once the menu is gone.
        return false;
    } else if (e.key == KeyCode::Char) {
        char upper = static_cast<char>(std::toupper(e.ch));
        for (int i = 0; i < count; ++i)
            if (accessKey(entries[static_cast<size_t>(i)].caption) == upper) {
                runMenuEntry(f, menu_.title, i);
                break;
            }
    }
    return true;
}

void Desktop::handleMenuClick(const InputEvent& e) {
    Form& f = *menu_.form;
    if (menu_.open) {
        Rect r = dropDownRect(f, menu_.title);
        if (r.contains(e.row, e.col)) {
            // The top row of the rectangle is border, so with the top at 2 a click on row 4 gives
            // item 1. Clicks on the border leave the drop-down open.
            int item = e.row - r.top - 1;
            if (item >= 0 && item < r.height - 2) runMenuEntry(f, menu_.title, item);
            return;
        }
    }
    closeMenu();
    if (!f.layout().menu.empty() && e.row == f.menuRow()) handleClick(e);
}

}  // namespace toolkit

// Keys and clicks while a menu bar is selected (F10) or a drop-down is
// open: arrows move, Enter runs, access letters pick, Esc closes.
#include <cctype>

#include "toolkit/input_router.h"
#include "toolkit/label_text.h"

namespace toolkit {

// Selects the first title with no drop-down open and no item highlighted. menuSince_ records the
// window change count at this moment, as openMenu does too.
void InputRouter::selectBar(Form& f) {
    menu_ = MenuState{&f, 0, -1, false};
    menuSince_ = windows_.changes();
}

void InputRouter::openMenu(Form& f, int title) {
    menu_ = MenuState{&f, title, 0, true};
    menuSince_ = windows_.changes();
}

// Title -1 closes the form. For other titles, item -1 means the title itself, which opens its
// drop-down when it has items and otherwise runs its handler.
void InputRouter::runMenuEntry(Form& f, int title, int item) {
    if (title < 0) {
        closeMenu();
        windows_.closeCommand(f);
        return;
    }
    if (item < 0 && !f.layout().menu[static_cast<size_t>(title)].items.empty()) {
        openMenu(f, title);
        return;
    }
    // Closed first, so that a menu or form the handler opens is not undone by a later close.
    closeMenu();
    EventArgs args;
    fire(f.menuHandler(title, item), args);
}

// False for a key the menu leaves to the form (a close key from a drop-down).
bool InputRouter::menuKey(Form& f, const InputEvent& e) {
    if (e.type != InputEvent::Type::Key) return false;
    return menu_.open ? dropDownKey(f, e) : barKey(f, e);
}

// Wraps at both ends: from title 2 of 3 a step of 1 gives 0. The highlight returns to the first
// item, as the old index may not exist under the new title.
void InputRouter::stepTitle(const Form& f, int delta) {
    const int titles = static_cast<int>(f.layout().menu.size());
    if (menu_.title < 0 || titles == 0) return;
    menu_.title = ((menu_.title + delta) % titles + titles) % titles;
    menu_.item = 0;
}

bool InputRouter::barKey(Form& f, const InputEvent& e) {
    if (e.is(KeyCode::Left)) stepTitle(f, -1);
    else if (e.is(KeyCode::Right)) stepTitle(f, 1);
    else if (e.is(KeyCode::Enter) || e.is(KeyCode::Down)) runMenuEntry(f, menu_.title, -1);
    else if (e.key == KeyCode::Char && !e.ctrl) {
        const char upper = static_cast<char>(std::toupper(e.ch));
        // The bar is left even when no title matches; closing after the loop would shut a
        // drop-down just opened.
        closeMenu();
        const std::vector<MenuLayout>& titles = f.layout().menu;
        for (size_t t = 0; t < titles.size(); ++t)
            if (toolkit::accessKey(titles[t].caption) == upper) {
                runMenuEntry(f, static_cast<int>(t), -1);
                break;
            }
    } else closeMenu();
    return true;
}

bool InputRouter::dropDownKey(Form& f, const InputEvent& e) {
    const std::vector<MenuEntry> entries = menuEntries(f, menu_.title);
    const int count = static_cast<int>(entries.size());
    // Tested before the access letters, so a close key is never taken for an entry's letter.
    if (isCloseKey(e)) {
        closeMenu();
        return false;
    }
    // Adding count - 1 steps back without going negative: from item 0 of 3 it gives 2.
    if (e.is(KeyCode::Up)) menu_.item = (menu_.item + count - 1) % count;
    else if (e.is(KeyCode::Down)) menu_.item = (menu_.item + 1) % count;
    else if (e.is(KeyCode::Left)) stepTitle(f, -1);
    else if (e.is(KeyCode::Right)) stepTitle(f, 1);
    else if (e.is(KeyCode::Enter)) runMenuEntry(f, menu_.title, menu_.item);
    else if (e.is(KeyCode::Escape) || e.is(KeyCode::F10)) closeMenu();
    else if (e.key == KeyCode::Char) {
        const char upper = static_cast<char>(std::toupper(e.ch));
        for (int i = 0; i < count; ++i)
            if (toolkit::accessKey(entries[static_cast<size_t>(i)].caption) == upper) {
                runMenuEntry(f, menu_.title, i);
                // The first entry with the letter wins, and the loop must end there because
                // running it has changed menu_.
                break;
            }
    }
    return true;
}

// Needs menu_.form to be set. Inside an open drop-down only entry rows act; the border rows, item
// -1 and height - 2, do nothing.
void InputRouter::menuClick(const InputEvent& e) {
    Form& f = *menu_.form;
    if (menu_.open) {
        const Rect r = dropDownRect(f, menu_.title);
        if (r.contains(e.row, e.col)) {
            const int item = e.row - r.top - 1;
            if (item >= 0 && item < r.height - 2) runMenuEntry(f, menu_.title, item);
            return;
        }
    }
    closeMenu();
    // A click on the menu row goes on to click after the close; elsewhere it only dismisses the
    // menu.
    if (!f.layout().menu.empty() && e.row == f.menuRow()) click(e);
}

}  // namespace toolkit

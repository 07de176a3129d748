#pragma once
// Where each key, click and wheel notch goes: the open menu, the window
// keys (close, Esc to a cancel button, the control menu), access keys, the
// menu bar, Tab through the tab stops, the focused control's KeyPress
// handler and its own behaviour, the form's KeyPress; clicks to the title
// bar, the menu bar or the control under the pointer.
#include <cstdint>
#include <functional>
#include <utility>

#include "toolkit/input.h"
#include "toolkit/menu_geometry.h"
#include "toolkit/window_stack.h"

namespace toolkit {

class InputRouter {
public:
    explicit InputRouter(WindowStack& windows) : windows_(windows) {}

    void route(const InputEvent& event);
    // What F1 does: it gets the active form, unless that is a modal box,
    // which keeps F1 from doing anything. An open menu closes first.
    void setHelp(std::function<void(Form&)> help) { help_ = std::move(help); }
    // The open drop-down or the selected menu bar, or nullptr.
    const MenuState* menu() const;

private:
    // A key for the active form; each step tells whether it took the key.
    void key(const InputEvent& e);
    bool helpKey(Form& f, const InputEvent& e);
    bool closeKey(Form& f, const InputEvent& e);
    bool escapeKey(Form& f, const InputEvent& e);
    bool controlMenuKey(Form& f, const InputEvent& e);
    bool accessKey(Form& f, const InputEvent& e);
    bool menuBarKey(Form& f, const InputEvent& e);
    bool tabKey(Form& f, const InputEvent& e);
    bool focusedKey(Form& f, const InputEvent& e);
    void formKey(Form& f, const InputEvent& e);
    void controlKey(Form& f, Control& c, const InputEvent& e);
    void fireClick(Form& f, const Control& c);
    // Fires the control's Scroll when its view has moved from `before`
    // (viewPlace) and its form is still loaded.
    void fireScrollIfMoved(Form& f, const Control& c, std::pair<size_t, size_t> before);

    // The pointer (pointer_input.cpp).
    void click(const InputEvent& e);
    bool barClick(Form& f, const InputEvent& e);
    void wheel(const InputEvent& e);
    // The control under the cell, shown within its container; frames last.
    Control* controlAt(Form& f, int row, int col, bool framesToo);

    // Menus (menu_input.cpp).
    bool menuKey(Form& f, const InputEvent& e);
    bool barKey(Form& f, const InputEvent& e);
    bool dropDownKey(Form& f, const InputEvent& e);
    void stepTitle(const Form& f, int delta);
    void menuClick(const InputEvent& e);
    void selectBar(Form& f);
    void openMenu(Form& f, int title);
    void runMenuEntry(Form& f, int title, int item);
    void closeMenu() { menu_ = MenuState{}; }

    WindowStack& windows_;
    std::function<void(Form&)> help_;
    MenuState menu_;
    uint64_t menuSince_ = 0;  // the window stack's changes when the menu opened
};

// Where a control's view starts: a text box's first line and column shown.
inline std::pair<size_t, size_t> viewPlace(const Control& c) {
    return {c.buffer().topLine(), c.buffer().leftColumn()};
}

// The window close keys: Ctrl+F4 and Ctrl+W.
bool isCloseKey(const InputEvent& event);

// Key code a KeyPress handler receives for an event, or -1 for keys that
// carry no character (arrows, function keys).
int keyPressCode(const InputEvent& event);

}  // namespace toolkit

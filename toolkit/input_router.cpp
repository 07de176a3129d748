#include "toolkit/input_router.h"

#include <cctype>

#include "toolkit/label_text.h"

namespace toolkit {

bool isCloseKey(const InputEvent& e) {
    return e.type == InputEvent::Type::Key &&
           ((e.key == KeyCode::F4 && e.ctrl) || (e.key == KeyCode::Char && e.ctrl && (e.ch == 'w' || e.ch == 'W')));
}

int keyPressCode(const InputEvent& e) {
    if (e.type != InputEvent::Type::Key || e.alt) return -1;
    switch (e.key) {
        case KeyCode::Char:
            if (e.ctrl) {
                if (e.ch >= 'a' && e.ch <= 'z') return e.ch - 'a' + 1;
                if (e.ch >= 'A' && e.ch <= 'Z') return e.ch - 'A' + 1;
                return -1;
            }
            return e.ch;
        case KeyCode::Enter: return 13;
        case KeyCode::Escape: return 27;
        case KeyCode::Backspace: return 8;
        case KeyCode::Tab: return 9;
        default: return -1;
    }
}

const MenuState* InputRouter::menu() const {
    // A change of the active form, or a form taken off the screen, closes it.
    return menu_.form && menuSince_ == windows_.changes() ? &menu_ : nullptr;
}

void InputRouter::route(const InputEvent& event) {
    if (!menu()) closeMenu();
    if (event.type == InputEvent::Type::Click) click(event);
    else if (event.type == InputEvent::Type::Wheel) wheel(event);
    else key(event);
}

void InputRouter::key(const InputEvent& e) {
    Form* f = windows_.active();
    if (!f || helpKey(*f, e)) return;
    if (menu() && menuKey(*menu_.form, e)) return;
    // Each step in turn, until one takes the key; a new window key is one more step.
    if (closeKey(*f, e) || escapeKey(*f, e) || controlMenuKey(*f, e) || accessKey(*f, e) || menuBarKey(*f, e) ||
        tabKey(*f, e) || focusedKey(*f, e))
        return;
    formKey(*f, e);
}

bool InputRouter::helpKey(Form& f, const InputEvent& e) {
    if (!e.is(KeyCode::F1) || e.ctrl || e.alt || e.shift) return false;
    closeMenu();
    if (!help_ || f.modal()) return true;
    // Help may move the view of the form's text box (the viewer's own section).
    const Control* focused = f.focused();
    const auto before = focused ? viewPlace(*focused) : std::pair<size_t, size_t>();
    help_(f);
    if (focused) fireScrollIfMoved(f, *focused, before);
    return true;
}

// The close keys press a form's cancel button, or run its close command
// where it has a control box.
bool InputRouter::closeKey(Form& f, const InputEvent& e) {
    if (!isCloseKey(e)) return false;
    if (const Control* cancel = f.cancelButton()) fireClick(f, *cancel);
    else if (!f.modal() && f.layout().controlBox && f.hasTitleBar()) windows_.closeCommand(f);
    return true;
}

bool InputRouter::escapeKey(Form& f, const InputEvent& e) {
    const Control* cancel = f.cancelButton();
    if (!e.is(KeyCode::Escape) || !cancel) return false;
    fireClick(f, *cancel);
    return true;
}

bool InputRouter::controlMenuKey(Form& f, const InputEvent& e) {
    if (!e.alt || e.key != KeyCode::Char || (e.ch != ' ' && e.ch != '-')) return false;
    if (f.layout().controlBox && f.hasTitleBar() && !f.modal()) openMenu(f, -1);
    return true;
}

// Alt and a letter: the menu title, else the control of a kind that takes
// access keys whose caption marks it.
bool InputRouter::accessKey(Form& f, const InputEvent& e) {
    if (!e.alt || e.key != KeyCode::Char) return false;
    const char upper = static_cast<char>(std::toupper(e.ch));
    const std::vector<MenuLayout>& titles = f.layout().menu;
    for (size_t t = 0; t < titles.size(); ++t)
        if (toolkit::accessKey(titles[t].caption) == upper) {
            runMenuEntry(f, static_cast<int>(t), -1);
            return true;
        }
    for (Control& c : f.controls()) {
        if (!c.kind().accessKey || toolkit::accessKey(c.caption()) != upper) continue;
        const ClickOutcome outcome = c.kind().accessKey(c);
        if (outcome.focus && Form::isTabStop(c)) f.setFocus(c);
        if (outcome.fire) fireClick(f, c);
        return true;
    }
    return true;
}

bool InputRouter::menuBarKey(Form& f, const InputEvent& e) {
    if (!e.is(KeyCode::F10) || e.ctrl || f.layout().menu.empty()) return false;
    selectBar(f);
    return true;
}

bool InputRouter::tabKey(Form& f, const InputEvent& e) {
    if ((!e.is(KeyCode::Tab) && !e.is(KeyCode::BackTab)) || f.focusIndex() < 0) return false;
    f.moveFocus(e.is(KeyCode::BackTab) ? -1 : 1);
    return true;
}

bool InputRouter::focusedKey(Form& f, const InputEvent& e) {
    Control* c = f.focused();
    if (!c) return false;
    controlKey(f, *c, e);
    return true;
}

void InputRouter::formKey(Form& f, const InputEvent& e) {
    const int code = keyPressCode(e);
    if (code < 0) return;
    EventArgs args;
    args.key = code;
    fire(f.handler(Event::KeyPress), args);
}

// The control's KeyPress handler first, which may change the key or
// swallow it; then Enter presses the default button from a control that is
// no button; else the control's own behaviour.
void InputRouter::controlKey(Form& f, Control& c, const InputEvent& e) {
    int code = keyPressCode(e);
    if (code >= 0) {
        EventArgs args;
        args.key = code;
        args.index = c.index();
        fire(f.handler(c, Event::KeyPress), args);
        if (args.key == 0) return;
        code = args.key;
        // The handler may have moved the focus or unloaded the form.
        if (!f.loaded() || f.focused() != &c) return;
    }
    if (const Control* fallback = f.defaultButton(); code == 13 && fallback && !c.kind().button) {
        fireClick(f, *fallback);
        return;
    }
    // A key that moves the control's view fires its Scroll.
    const auto before = viewPlace(c);
    const bool fires = c.kind().key(c, code, e);
    fireScrollIfMoved(f, c, before);
    if (fires && f.loaded()) fireClick(f, c);
}

void InputRouter::fireClick(Form& f, const Control& c) {
    EventArgs args;
    args.index = c.index();
    fire(f.handler(c, Event::Click), args);
}

void InputRouter::fireScrollIfMoved(Form& f, const Control& c, std::pair<size_t, size_t> before) {
    if (!f.loaded() || viewPlace(c) == before) return;
    EventArgs args;
    args.index = c.index();
    fire(f.handler(c, Event::Scroll), args);
}

}  // namespace toolkit

#pragma once
// What a form module gives the toolkit: its layout, its handlers bound to
// (control, event) by name, and a hook that takes its handles to controls
// once the form exists. The names are resolved once, when the form loads.
#include <functional>
#include <string>
#include <vector>

#include "toolkit/layout.h"

namespace toolkit {

class Form;

enum class Event {
    Load,
    Click,
    KeyPress,
    GotFocus,
    CloseCommand,  // the window's close command (Ctrl+F4, control box); unloads when unbound
    Scroll,        // a text box shows other lines or columns: a key, F1, a click or a wheel notch moved its
                   // view, or it grew with its form (WindowStack::fitRows)
};
inline constexpr int kEventCount = 6;

struct EventArgs {
    int index = -1;  // element of a control array
    int key = 0;     // KeyPress: the character code; a handler may change it (0 swallows it)
};

using Handler = std::function<void(EventArgs&)>;

struct Binding {
    std::string control;  // "" binds to the form itself; menu titles and items by name
    Event event;
    Handler handler;
};

struct FormDefinition {
    FormLayout layout{};
    std::vector<Binding> bindings{};
    // Runs once the form is made, before its Load: where a form module
    // takes the handles to its controls that its handlers use.
    std::function<void(Form&)> bind{};
};

}  // namespace toolkit

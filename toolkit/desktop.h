#pragma once
// The forms toolkit as the program sees it: overlapping forms with
// captions, borders and menu bars holding labels, text boxes, buttons,
// frames and picture boxes; modal message and input boxes; the desktop
// behind it all. A thin front over its parts: the window stack (which
// forms are loaded and shown), the input router (where each event goes),
// the event loop and the painter. The toolkit draws into the active page
// of a Screen and takes its input from an EventSource, so the same code
// runs in a terminal and headless in tests.
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/event_loop.h"
#include "toolkit/form.h"
#include "toolkit/input.h"
#include "toolkit/input_router.h"
#include "toolkit/painter.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace toolkit {

class Desktop {
public:
    Desktop(Screen& screen, EventSource& source);

    using Factory = WindowStack::Factory;
    void registerForm(FormId id, Factory factory) { windows_.registerForm(id, std::move(factory)); }

    // Form methods by handle (forms meet through these) or on a form a module holds.
    void show(FormId id) { windows_.show(id); }
    void hide(FormId id);
    void hide(Form& form) { windows_.hide(form); }
    Form& load(FormId id) { return windows_.load(id); }
    void unload(FormId id);
    void unload(Form& form) { windows_.unload(form); }
    bool isLoaded(FormId id) const { return windows_.find(id) != nullptr; }
    bool isVisible(FormId id) const;
    Form& form(FormId id);  // the loaded form; throws when not loaded
    // By the control's name, as tests set it; form modules call Form::setFocus on their handles.
    void setFocus(FormId form, const std::string& control, int index = -1);
    void closeCommand(FormId id);
    void closeCommand(Form& form) { windows_.closeCommand(form); }

    // type 0: OK; type 1: OK and Cancel. Returns 1 for OK, 2 for Cancel.
    int msgBox(std::string_view message, int type = 0, std::string_view title = "");
    // Returns the typed text, or empty text on Cancel and Esc.
    std::string inputBox(std::string_view prompt, std::string_view title = "");
    // The input box in a small box of one row: a short prompt, the entry beside it.
    std::string inputLine(std::string_view prompt, std::string_view title = "");

    void setBackground(uint8_t back, uint8_t fore, uint8_t fill) { desk_ = Cell{fill, fore, back}; }
    // What F1 does on the active form (never on a message or input box).
    void setHelp(std::function<void(Form&)> help) { router_.setHelp(std::move(help)); }

    // Takes events until quit() or the source has no more input.
    void run() { loop_.run(); }
    void quit() { loop_.quit(); }
    bool quitting() const { return loop_.quitting(); }

    // One event, as the event loop would deliver it.
    void dispatch(const InputEvent& event) { loop_.dispatch(event); }
    // Draws the whole scene into the screen's active page: the desktop,
    // every shown form, the open menu, the cursor.
    void render();

    // The form that has the focus (the topmost shown form), or nullptr.
    Form* activeForm() { return windows_.active(); }
    std::vector<FormId> zOrder() const;  // shown forms, bottom to top

    using MenuState = toolkit::MenuState;
    const MenuState* menuState() const { return router_.menu(); }

private:
    // Runs an input box made with `outcome`: the typed text on OK, else empty.
    std::string answer(FormDefinition box, int& outcome);

    Screen& screen_;
    WindowStack windows_;
    InputRouter router_{windows_};
    EventLoop loop_;
    Cell desk_{' ', 7, 0};
};

}  // namespace toolkit

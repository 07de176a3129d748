#pragma once
// The forms toolkit: overlapping forms with captions, borders and menu bars
// holding labels, text boxes, buttons, frames and picture boxes; focus and
// tab order; modal message and input boxes; the desktop behind it all.
// Forms are layouts plus handlers bound to (control, event). The toolkit
// draws into the active page of a Screen and takes its input from an
// EventSource, so the same code runs in a terminal and headless in tests.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/input.h"
#include "toolkit/screen.h"

namespace toolkit {

class Desktop {
public:
    Desktop(Screen& screen, EventSource& source);

    using Factory = std::function<FormDefinition()>;
    void registerForm(const std::string& name, Factory factory);

    // Form methods by name.
    void show(const std::string& name);
    void hide(const std::string& name);
    void load(const std::string& name);
    void unload(const std::string& name);
    bool isLoaded(const std::string& name) const;
    bool isVisible(const std::string& name) const;
    Form& form(const std::string& name);  // the loaded form; throws when not loaded

    void setFocus(const std::string& form, const std::string& control, int index = -1);
    void closeCommand(const std::string& name);

    // type 0: OK; type 1: OK and Cancel. Returns 1 for OK, 2 for Cancel.
    int msgBox(std::string_view message, int type = 0, std::string_view title = "");
    // Returns the typed text, or empty text on Cancel and Esc.
    std::string inputBox(std::string_view prompt, std::string_view title = "");

    void setBackground(uint8_t back, uint8_t fore, uint8_t fill);

    // Takes events until quit() or the source has no more input.
    void run();
    void quit() { quit_ = true; }
    bool quitting() const { return quit_; }

    // One event, as the event loop would deliver it.
    void dispatch(const InputEvent& event);
    // Draws the desktop and every shown form into the screen's active page.
    void render();

    // The form that has the focus (the topmost shown form), or nullptr.
    Form* activeForm();
    std::vector<std::string> zOrder() const;  // shown forms, bottom to top

    struct MenuState {
        Form* form = nullptr;
        int title = -1;      // index in the form's menu; -1 for the control menu
        int item = -1;       // highlighted item of an open drop-down
        bool open = false;   // a drop-down is open (else: the bar is selected)
        bool operator==(const MenuState&) const = default;
    };
    const MenuState* menuState() const { return menu_.form ? &menu_ : nullptr; }

private:
    std::shared_ptr<Form> instance(const std::string& name) const;
    void bringToFront(const std::shared_ptr<Form>& form);
    void removeFromZOrder(const Form* form);
    void activateTop();
    void fire(Form& form, std::string_view control, Event event, EventArgs& args);
    void fireClick(Form& form, const Control& control);
    void runModal(const std::shared_ptr<Form>& box, const std::function<bool()>& done);
    void takeOne();

    void handleKey(const InputEvent& event);
    void handleClick(const InputEvent& event);
    void handleWheel(const InputEvent& event);
    bool handleMenuKey(Form& form, const InputEvent& event);
    void handleMenuClick(const InputEvent& event);
    void runMenuEntry(Form& form, int title, int item);
    void openMenu(Form& form, int title);
    void closeMenu() { menu_ = MenuState{}; }
    void moveFocus(Form& form, int direction);
    void controlKey(Form& form, Control& control, const InputEvent& event);
    void clickControl(Form& form, Control& control, int row, int col);

    // Drawing: everything once, then only what changed. What a form or a
    // control shows changes with its revision; anything else the drawing
    // depends on is remembered here and, when it differs, draws everything.
    struct DrawnForm {
        const Form* form;
        uint64_t id;
        Rect outer;
        uint64_t revision;
        uint64_t controlChanges;
        int focus;
        bool modal;
    };
    struct Drawn {
        bool valid = false;
        int page = 0;
        uint64_t screenWrites = 0;  // nothing but the desktop wrote since
        Cell desk;
        const Form* active = nullptr;
        MenuState menu;
        std::vector<DrawnForm> forms;  // the shown forms, bottom to top
    };
    // The areas to draw again into damage_; false when it must be all.
    bool collectDamage();
    void rememberDrawn();
    // After drawing the damage alone: the same forms, some of them changed.
    void rememberChanges();
    void paint(const Rect& area);
    void placeCursor();

    Screen& screen_;
    EventSource& source_;
    std::map<std::string, Factory, std::less<>> factories_;
    std::map<std::string, std::shared_ptr<Form>, std::less<>> loaded_;
    std::vector<std::shared_ptr<Form>> zorder_;  // shown forms, bottom to top
    std::vector<std::shared_ptr<Form>> graveyard_;  // unloaded while a handler of theirs ran
    Form* active_ = nullptr;
    MenuState menu_;
    uint8_t deskBack_ = 0, deskFore_ = 7, deskFill_ = ' ';
    bool quit_ = false;
    int modalDepth_ = 0;
    Drawn drawn_;
    std::vector<DrawnForm> drawnScratch_;  // the next drawn_.forms, kept to save allocations
    std::vector<Rect> damage_;
};

// Key code a KeyPress handler receives for an event, or -1 for keys that
// carry no character (arrows, function keys).
int keyPressCode(const InputEvent& event);

}  // namespace toolkit

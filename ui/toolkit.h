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
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/input.h"
#include "ui/label_text.h"
#include "ui/layout.h"
#include "ui/screen.h"
#include "ui/text_buffer.h"

namespace ui {

enum class Event {
    Load,
    Click,
    KeyPress,
    GotFocus,
    CloseCommand,  // the window's close command (Ctrl+F4, control box); unloads when unbound
};

// The text area of a text box, inside its border and scroll bars.
struct TextView {
    int inset = 0;  // border width
    int height = 1;
    int width = 1;
};
TextView textViewOf(const ControlLayout& layout);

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
    FormLayout layout;
    std::vector<Binding> bindings;
};

// Raised when a modal box waits for input that a scripted source cannot give.
class InputStarved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by an EventSource that has no more input (scripted sources).
class EndOfInput : public std::runtime_error {
public:
    EndOfInput() : std::runtime_error("no more input") {}
};

class Control {
public:
    explicit Control(ControlLayout layout);

    const ControlLayout& layout() const { return layout_; }
    const std::string& name() const { return layout_.name; }
    int index() const { return layout_.index; }
    Kind kind() const { return layout_.kind; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    // The caption as drawn, worked out once per caption (drawing runs at every key).
    const std::vector<CaptionLine>& wrappedCaption(int width) const;
    const PlainCaption& plainCaption() const;
    const std::string& text() const { return buffer_.text(); }
    void setText(std::string text) { buffer_.setText(std::move(text)); }

    bool focusable() const;
    TextBuffer& buffer() { return buffer_; }
    const TextBuffer& buffer() const { return buffer_; }

private:
    ControlLayout layout_;
    std::string caption_;
    TextBuffer buffer_;
    mutable std::vector<CaptionLine> wrapped_;
    mutable int wrappedWidth_ = -1;
    mutable std::optional<PlainCaption> plain_;
};

// Screen rectangle in cells.
struct Rect {
    int top = 0, left = 0, height = 0, width = 0;
    bool contains(int row, int col) const {
        return row >= top && row < top + height && col >= left && col < left + width;
    }
};

class Form {
public:
    explicit Form(FormDefinition definition);

    const std::string& name() const { return layout_.name; }
    const FormLayout& layout() const { return layout_; }
    // Unique for every form instance made during the run.
    uint64_t instanceId() const { return instanceId_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    int top() const { return top_; }
    int left() const { return left_; }
    void move(int top, int left);

    Control& control(std::string_view name, int index = -1);
    const Control& control(std::string_view name, int index = -1) const;
    bool hasControl(std::string_view name, int index = -1) const;
    std::vector<Control>& controls() { return controls_; }
    const std::vector<Control>& controls() const { return controls_; }

    // Printed text in the client area.
    void clear();
    void print(std::string_view cp437);
    const std::vector<Cell>& printed() const { return printed_; }
    bool hasPrinted() const { return printRow_ > 0; }

    bool visible() const { return visible_; }
    Control* focused() { return focus_ < 0 ? nullptr : &controls_[static_cast<size_t>(focus_)]; }
    const Control* focused() const { return focus_ < 0 ? nullptr : &controls_[static_cast<size_t>(focus_)]; }

    // Geometry on the screen.
    Rect outer() const { return {top_, left_, layout_.height, layout_.width}; }
    bool hasTitleBar() const { return layout_.border != FormBorder::None; }
    int menuRow() const { return top_ + (hasTitleBar() ? 1 : 0); }
    Rect client() const;
    Rect containerClient(const std::string& container) const;
    Rect controlRect(const Control& control) const;

    const Handler* handler(std::string_view control, Event event) const;

private:
    friend class Toolkit;

    FormLayout layout_;
    uint64_t instanceId_;
    std::vector<Binding> bindings_;
    std::string caption_;
    int top_, left_;
    std::vector<Control> controls_;
    std::vector<Cell> printed_;  // client-area cells; ch 0 = nothing printed there
    int printRow_ = 0;
    bool visible_ = false;
    int focus_ = -1;

    // Modal boxes: Esc and the close keys answer through onEscape_.
    bool modal_ = false;
    std::function<void()> onEscape_;
};

class Toolkit {
public:
    Toolkit(Screen& screen, EventSource& source);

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

    void setDesktop(uint8_t back, uint8_t fore, uint8_t fill);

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
    bool handleMenuKey(Form& form, const InputEvent& event);
    void handleMenuClick(const InputEvent& event);
    void runMenuEntry(Form& form, int title, int item);
    void openMenu(Form& form, int title);
    void closeMenu() { menu_ = MenuState{}; }
    void moveFocus(Form& form, int direction);
    void controlKey(Form& form, Control& control, const InputEvent& event);
    void clickControl(Form& form, Control& control, int row, int col);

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
};

// Key code a KeyPress handler receives for an event, or -1 for keys that
// carry no character (arrows, function keys).
int keyPressCode(const InputEvent& event);

}  // namespace ui

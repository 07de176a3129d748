#pragma once
// Forms and their controls: a layout, the handlers bound to (control, event),
// the captions and text a handler changes, and the geometry drawing needs.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/input.h"
#include "toolkit/label_text.h"
#include "toolkit/layout.h"
#include "toolkit/screen.h"
#include "toolkit/text_buffer.h"

namespace toolkit {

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
    std::string text() const { return buffer_.text(); }
    void setText(std::string text) {
        changed();
        buffer_.setText(std::move(text));
    }
    // Read-only lines shared with their owner: the box shows them without a copy.
    void setLines(std::shared_ptr<const core::TextLines> lines) {
        changed();
        buffer_.setLines(std::move(lines));
    }

    bool focusable() const;
    // Whoever takes the buffer to change it changes what the control shows.
    TextBuffer& buffer() {
        changed();
        return buffer_;
    }
    const TextBuffer& buffer() const { return buffer_; }

private:
    friend class Desktop;
    friend class Form;

    void changed() {
        ++revision_;
        if (formChanges_) ++*formChanges_;
    }

    ControlLayout layout_;
    std::string caption_;
    TextBuffer buffer_;
    mutable std::vector<CaptionLine> wrapped_;
    mutable int wrappedWidth_ = -1;
    mutable std::optional<PlainCaption> plain_;
    // Counts the changes to what the control shows: its caption, its text,
    // its caret and scroll position.
    uint64_t revision_ = 0;
    uint64_t drawnRevision_ = 0;  // the revision the screen shows
    uint64_t* formChanges_ = nullptr;  // its form's count of changed controls
};

// Screen rectangle in cells.
struct Rect {
    int top = 0, left = 0, height = 0, width = 0;
    bool contains(int row, int col) const {
        return row >= top && row < top + height && col >= left && col < left + width;
    }
    bool empty() const { return height <= 0 || width <= 0; }
    bool operator==(const Rect&) const = default;
};

class Form {
public:
    explicit Form(FormDefinition definition);
    // Its controls count their changes in it.
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return layout_.name; }
    const FormLayout& layout() const { return layout_; }
    // Unique for every form instance made during the run.
    uint64_t instanceId() const { return instanceId_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) {
        ++revision_;
        caption_ = std::move(caption);
    }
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
    friend class Desktop;

    FormLayout layout_;
    uint64_t instanceId_;
    std::vector<Binding> bindings_;
    std::string caption_;
    int top_, left_;
    std::vector<Control> controls_;
    std::vector<Cell> printed_;  // client-area cells; ch 0 = nothing printed there
    int printRow_ = 0;
    uint64_t revision_ = 0;  // counts the changes to its caption, position and printed text
    uint64_t controlChanges_ = 0;  // counts the changes of its controls
    bool visible_ = false;
    int focus_ = -1;

    // Modal boxes: Esc and the close keys answer through onEscape_.
    bool modal_ = false;
    std::function<void()> onEscape_;
};

}  // namespace toolkit

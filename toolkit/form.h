#pragma once
// A form: its controls, the handlers its definition bound to them (resolved
// to indices when it is made), its caption, position and printed text, its
// controls' rectangles, and the rules of its focus.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/form_definition.h"
#include "toolkit/rect.h"
#include "toolkit/screen.h"

namespace toolkit {

class Form {
public:
    // Throws std::logic_error for a binding or a container the layout does not have.
    explicit Form(FormDefinition definition);
    // Its module holds handles to its controls.
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    FormId id() const { return layout_.form; }
    const FormLayout& layout() const { return layout_; }
    // Unique for every form instance made during the run.
    uint64_t instanceId() const { return instanceId_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    // A line of text on the bottom border of a form that has one (none
    // while empty): what a form tells about its state, such as a search's.
    const std::string& footer() const { return footer_; }
    void setFooter(std::string footer);
    // Where it stands: as moved, but lifted where fewer rows are shown than
    // it reaches down to (fitRows).
    int top() const { return shownTop_; }
    int left() const { return left_; }
    void move(int top, int left);
    int height() const { return height_; }

    // The screen rows shown from the top, 25 until told. A form of the
    // layout's toLastRow gets that much shorter, and so do the controls that
    // reach down to its client area's bottom (followsHeight); a text box
    // among them keeps its caret in view and its view as full as the text
    // allows. Returns whether the form grew.
    bool fitRows(int rows);
    bool followsHeight(const Control& control) const {
        return control.container() < 0 && control.layout().top + control.layout().height == client_.height;
    }

    // By name, for binding handles at load and for tests; throws std::out_of_range.
    Control& control(std::string_view name, int index = -1);
    const Control& control(std::string_view name, int index = -1) const;
    bool hasControl(std::string_view name, int index = -1) const;
    std::vector<Control>& controls() { return controls_; }
    const std::vector<Control>& controls() const { return controls_; }
    int indexOf(const Control& control) const { return control.slot(); }

    // Printed text in the client area.
    void clear();
    void print(std::string_view cp437);
    const std::vector<Cell>& printed() const { return printed_; }
    bool hasPrinted() const { return printRow_ > 0; }

    // Focus. A control of a kind that holds the focus gets it from a click or
    // a handler; Tab and the first focus go only to the tab stops among them,
    // in tab index order.
    static bool holdsFocus(const Control& control) { return control.kind().holdsFocus; }
    static bool isTabStop(const Control& control) { return holdsFocus(control) && control.layout().tabStop; }
    Control* focused() { return focus_ < 0 ? nullptr : &controls_[static_cast<size_t>(focus_)]; }
    const Control* focused() const { return focus_ < 0 ? nullptr : &controls_[static_cast<size_t>(focus_)]; }
    int focusIndex() const { return focus_; }
    // Throws std::logic_error for a control that cannot hold the focus.
    void setFocus(Control& control);
    // The tab stop after (direction 1) or before (-1) the focused control in
    // tab order, around the end; the focus stays where no tab stop is.
    void moveFocus(int direction);
    // The button Enter presses from a control that is no button, the one
    // Esc and the close keys press; nullptr when the layout flags none.
    Control* defaultButton() { return at(default_); }
    Control* cancelButton() { return at(cancel_); }

    // Geometry on the screen.
    Rect outer() const { return {top(), left_, height_, layout_.width}; }
    bool hasTitleBar() const { return layout_.border != FormBorder::None; }
    int menuRow() const { return top() + (hasTitleBar() ? 1 : 0); }
    Rect client() const { return moved(client_); }
    Rect controlRect(const Control& control) const { return moved(rects_[static_cast<size_t>(indexOf(control))]); }
    // The area a control shows in: the client area, or its frame's inside.
    Rect containerClient(const Control& control) const;

    // The handlers bound to the form, to a control, to a menu title (item -1) or item.
    const Handler* handler(Event event) const { return formHandlers_[static_cast<size_t>(event)]; }
    const Handler* handler(const Control& control, Event event) const {
        return controlHandlers_[static_cast<size_t>(indexOf(control))][static_cast<size_t>(event)];
    }
    const Handler* menuHandler(int title, int item) const;

    // Set by the window stack.
    bool modal() const { return modal_; }
    void setModal(bool modal) { modal_ = modal; }
    bool loaded() const { return loaded_; }
    void markUnloaded() { loaded_ = false; }

private:
    // "form \"Expenses\"", for the failures of a layout or a binding.
    std::string describe() const;
    using Handlers = std::array<const Handler*, kEventCount>;
    Control* at(int index) { return index < 0 ? nullptr : &controls_[static_cast<size_t>(index)]; }
    Rect moved(const Rect& r) const { return {r.top + top(), r.left + left_, r.height, r.width}; }
    void setHeight(int height);
    void placeShownTop() {
        shownTop_ = rows_ < kRows && top_ + height_ > rows_ ? std::max(0, rows_ - height_) : top_;
    }
    int containerIndex(const ControlLayout& layout) const;
    Rect clientArea() const;
    void placeControls();
    void resolve(const Binding& binding);

    FormLayout layout_;
    uint64_t instanceId_;
    std::vector<Binding> bindings_;
    std::string caption_;
    std::string footer_;
    int top_, left_, height_;
    int rows_ = kRows;
    int shownTop_;  // top() of top_, height_ and rows_
    std::vector<Control> controls_;
    // From the form's top left corner: its client area, and each control's rectangle.
    Rect client_;
    std::vector<Rect> rects_;
    Handlers formHandlers_{};
    std::vector<Handlers> controlHandlers_;
    std::vector<std::vector<const Handler*>> menuHandlers_;  // per title: the title's, then its items'
    std::vector<Cell> printed_;  // client-area cells; ch 0 = nothing printed there
    int printRow_ = 0;
    int focus_ = -1;
    int default_ = -1;
    int cancel_ = -1;
    bool modal_ = false;
    bool loaded_ = true;
};

}  // namespace toolkit

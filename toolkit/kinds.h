#pragma once
// The kinds of control and, for each, what it does: whether it can hold the
// focus or hold other controls, how it draws, what its keys, clicks, access
// key and the wheel do to it, and where it shows the caret. Each kind lives
// in its own file (kind_label.cpp defines Kind::Label, ...); `Kind` below is
// the one table of them. A new kind is one more file and one more line there.
#include <optional>
#include <utility>

#include "toolkit/rect.h"

namespace toolkit {

class Canvas;
class Control;
struct InputEvent;

// A control as the painter draws it: its rectangle on the screen, and
// whether it shows as focused (it has the focus of the active form, or it
// is that form's default button while the focus is on no button).
struct DrawnControl {
    const Control& control;
    const Rect& rect;
    bool focused;
};

// What a click or an access key did: the control takes the focus, its Click event fires.
struct ClickOutcome {
    bool focus = false;
    bool fire = false;
};

struct KindBehaviour {
    bool holdsFocus;  // may have the focus: from a click, a handler, or Tab when a tab stop
    bool container;   // holds other controls (a frame): clicks reach it after them
    bool button;      // Enter presses it; while it has the focus, Enter presses no default button
    bool holdsText;   // its layout's caption is the text it edits (Control::text), not a caption
    // Writes every cell of the control's rectangle, as nothing of the last
    // frame is kept there: most kinds fill it first, then draw on it.
    void (*draw)(Canvas& canvas, const DrawnControl& drawn);
    // The key after the KeyPress handler left it: `code` is its character
    // code or -1. True when the key presses the control (its Click fires).
    bool (*key)(Control& control, int code, const InputEvent& event);
    // A click at (row, col) of the control's rectangle.
    ClickOutcome (*click)(Control& control, int row, int col);
    // Alt and the access letter of its caption; nullptr for a kind that takes none.
    ClickOutcome (*accessKey)(Control& control);
    void (*wheel)(Control& control, int notches);
    // Where the caret shows for a control at `rect`, if it shows one.
    std::optional<std::pair<int, int>> (*caret)(const Control& control, Rect rect);
};

// Every kind of control, one line each; a layout names one as `.kind = Kind::TextBox`.
struct Kind {
    static const KindBehaviour Label;
    static const KindBehaviour TextBox;
    static const KindBehaviour Button;
    static const KindBehaviour Frame;
    static const KindBehaviour PictureBox;
};

// Each kind is one object of the table: the same kind is the same object.
inline bool operator==(const KindBehaviour& a, const KindBehaviour& b) { return &a == &b; }

// What most kinds do with keys, the wheel and the caret.
inline bool noKey(Control&, int, const InputEvent&) { return false; }
inline void noWheel(Control&, int) {}
inline std::optional<std::pair<int, int>> noCaret(const Control&, Rect) { return std::nullopt; }

struct ControlLayout;
// The text area of a text box, inside its border and scroll bars (kind_text_box.cpp).
struct TextView {
    int inset = 0;  // border width
    int height = 1;
    int width = 1;
};
TextView textViewOf(const ControlLayout& layout);

}  // namespace toolkit

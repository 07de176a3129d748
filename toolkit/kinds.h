#pragma once
// The kinds of control and, for each, what it does: whether it can hold the
// focus or hold other controls, how it draws, what its keys, clicks and the
// wheel do to it, and which cells a change of it can touch. Each kind lives
// in its own file (kind_label.cpp, kind_text_box.cpp, ...); this table lists
// them. A new kind is one more file and one more line here.
#include <optional>
#include <utility>

#include "toolkit/rect.h"

namespace toolkit {

enum class Kind { Label, TextBox, Button, Frame, PictureBox };

class Canvas;
class Control;
struct ControlLayout;
struct InputEvent;

// A control as the painter draws it: its rectangle on the screen, and
// whether it shows as focused (it has the focus of the active form, or it
// is that form's default button while the focus is on no button).
struct DrawnControl {
    const Control& control;
    const Rect& rect;
    bool focused;
};

// What a click did: the control takes the focus, its Click event fires.
struct ClickOutcome {
    bool focus = false;
    bool fire = false;
};

struct KindBehaviour {
    bool holdsFocus;  // may have the focus: from a click, a handler, or Tab when a tab stop
    bool container;   // holds other controls (a frame): clicks reach it after them
    // Fills the control's whole rectangle first, then draws on it.
    void (*draw)(Canvas& canvas, const DrawnControl& drawn);
    // The key after the KeyPress handler left it: `code` is its character
    // code or -1. True when the key presses the control (its Click fires).
    bool (*key)(Control& control, int code, const InputEvent& event);
    // A click at (row, col) of the control's rectangle.
    ClickOutcome (*click)(Control& control, int row, int col);
    void (*wheel)(Control& control, int notches);
    // Every cell drawing the control may touch, for a control at `rect`
    // within a form at `outer`; and the cells a change of what it shows can
    // touch (its caption, text, caret or scroll position).
    Rect (*extent)(const ControlLayout& layout, const Rect& rect, const Rect& outer);
    Rect (*changeExtent)(const ControlLayout& layout, const Rect& rect, const Rect& outer);
    // Where the caret shows for a control at `rect`, if it shows one.
    std::optional<std::pair<int, int>> (*caret)(const Control& control, Rect rect);
};

extern const KindBehaviour kLabelKind;
extern const KindBehaviour kTextBoxKind;
extern const KindBehaviour kButtonKind;
extern const KindBehaviour kFrameKind;
extern const KindBehaviour kPictureBoxKind;

// What most kinds do with keys, the wheel, their extent and the caret.
inline bool noKey(Control&, int, const InputEvent&) { return false; }
inline void noWheel(Control&, int) {}
inline std::optional<std::pair<int, int>> noCaret(const Control&, Rect) { return std::nullopt; }
// The rows of the control's rectangle across the whole form: a caption
// may run past its sides.
inline Rect rowsExtent(const ControlLayout&, const Rect& r, const Rect& outer) {
    return intersect({r.top, outer.left, std::max(r.height, 1), outer.width}, outer);
}

// In the order of Kind.
inline const KindBehaviour& behaviourOf(Kind kind) {
    static const KindBehaviour* const kinds[] = {&kLabelKind, &kTextBoxKind, &kButtonKind, &kFrameKind,
                                                 &kPictureBoxKind};
    return *kinds[static_cast<int>(kind)];
}

// The text area of a text box, inside its border and scroll bars (kind_text_box.cpp).
struct TextView {
    int inset = 0;  // border width
    int height = 1;
    int width = 1;
};
TextView textViewOf(const ControlLayout& layout);

}  // namespace toolkit

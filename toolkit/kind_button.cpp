// Command button: its caption centred, in a box when three rows high (a
// double one while focused); Enter, the space bar and Alt with its access
// letter press it, as a click does.
#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace toolkit {

namespace {

void draw(Canvas& canvas, const DrawnControl& d) {
    const ControlLayout& l = d.control.layout();
    const Rect& r = d.rect;
    const uint8_t fg = d.focused ? l.back : l.fore, bg = d.focused ? l.fore : l.back;
    canvas.fill(r, ' ', l.fore, l.back);
    Rect area = r;
    if (r.height >= 3) {
        canvas.box(r, d.focused ? kDouble : kSingle, l.fore, l.back);
        area = inset(r, 1);
    }
    const PlainCaption plain = stripAccessKeys(d.control.caption());
    const int row = area.top + (area.height - 1) / 2;
    const int col = area.left + (area.width - static_cast<int>(plain.text.size())) / 2;
    if (d.focused) canvas.fill({row, area.left, 1, area.width}, ' ', fg, bg);
    canvas.caption(row, col, plain, fg, bg, d.focused || l.back == 4);
}

bool key(Control&, int code, const InputEvent&) { return code == 13 || code == ' '; }

ClickOutcome click(Control&, int, int) { return {.focus = true, .fire = true}; }

ClickOutcome accessKey(Control&) { return {.focus = true, .fire = true}; }

}  // namespace

const KindBehaviour Kind::Button{
    .holdsFocus = true,
    .container = false,
    .button = true,
    .holdsText = false,
    .draw = draw,
    .key = key,
    .click = click,
    .accessKey = accessKey,
    .wheel = noWheel,
    .caret = noCaret,
};

}  // namespace toolkit

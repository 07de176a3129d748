// Picture box: an area with an optional border that holds the focus and
// takes keys through its KeyPress handler; a click focuses it and fires.
#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace toolkit {

namespace {

void draw(Canvas& canvas, const DrawnControl& d) {
    const ControlLayout& l = d.control.layout();
    canvas.fill(d.rect, ' ', l.fore, l.back);
    if (const Lines* lines = linesOf(l.border)) canvas.box(d.rect, *lines, l.fore, l.back);
}

ClickOutcome click(Control&, int, int) { return {.focus = true, .fire = true}; }

}  // namespace

const KindBehaviour Kind::PictureBox{
    .holdsFocus = true,
    .container = false,
    .button = false,
    .holdsText = false,
    .draw = draw,
    .key = noKey,
    .click = click,
    .accessKey = nullptr,
    .wheel = noWheel,
    .caret = noCaret,
};

}  // namespace toolkit

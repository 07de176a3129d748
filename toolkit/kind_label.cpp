// Label: a caption, wrapped at blanks and aligned, in an optional border;
// a click fires its Click.
#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace toolkit {

namespace {

void draw(Canvas& canvas, const DrawnControl& d) {
    const ControlLayout& l = d.control.layout();
    canvas.fill(d.rect, ' ', l.fore, l.back);
    const Lines* lines = linesOf(l.border);
    if (lines) canvas.box(d.rect, *lines, l.fore, l.back);
    const Rect area = inset(d.rect, lines ? 1 : 0);
    canvas.captionLines(area, d.control.wrappedCaption(area.width), l.align, l.fore, l.back);
}

ClickOutcome click(Control&, int, int) { return {.focus = false, .fire = true}; }

// Its caption is wrapped to its width: it draws nothing outside its rectangle.
Rect extent(const ControlLayout&, const Rect& r, const Rect& outer) { return intersect(r, outer); }

}  // namespace

const KindBehaviour kLabelKind{
    .holdsFocus = false,
    .container = false,
    .draw = draw,
    .key = noKey,
    .click = click,
    .wheel = noWheel,
    .extent = extent,
    .changeExtent = extent,
    .caret = noCaret,
};

}  // namespace toolkit

// Frame: a captioned single-line box that holds other controls; clicks on
// it do nothing.
#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace toolkit {

namespace {

void draw(Canvas& canvas, const DrawnControl& d) {
    const ControlLayout& l = d.control.layout();
    canvas.fill(d.rect, ' ', l.fore, l.back);
    canvas.box(d.rect, kSingle, l.fore, l.back);
    canvas.text(d.rect.top, d.rect.left + 1, d.control.plainCaption().text, l.fore, l.back);
}

ClickOutcome click(Control&, int, int) { return {}; }

}  // namespace

const KindBehaviour kFrameKind{
    .holdsFocus = false,
    .container = true,
    .draw = draw,
    .key = noKey,
    .click = click,
    .wheel = noWheel,
    .extent = rowsExtent,
    .changeExtent = rowsExtent,
    .caret = noCaret,
};

}  // namespace toolkit

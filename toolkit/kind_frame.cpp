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
    canvas.text(d.rect.top, d.rect.left + 1, stripAccessKeys(d.control.caption()).text, l.fore, l.back);
}

ClickOutcome click(Control&, int, int) { return {}; }

}  // namespace

const KindBehaviour Kind::Frame{
    .holdsFocus = false,
    .container = true,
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

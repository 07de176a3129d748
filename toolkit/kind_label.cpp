// Label: a caption, wrapped at blanks and aligned, in an optional border;
// a click fires its Click.
#include <algorithm>

#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace toolkit {

namespace {

// Its border, then each row of the inside written once: the caption's
// lines aligned, blanks around them and below.
void draw(Canvas& canvas, const DrawnControl& d) {
    const ControlLayout& l = d.control.layout();
    const Lines* lines = linesOf(l.border);
    if (lines) canvas.box(d.rect, *lines, l.fore, l.back);
    const Rect area = inset(d.rect, lines ? 1 : 0);
    const std::string& caption = d.control.caption();
    // One line without an access mark that fits is drawn as it stands.
    const bool plain = std::none_of(caption.begin(), caption.end(), [](char c) { return c == '&' || c == '\r'; });
    if (plain && caption.size() <= static_cast<size_t>(std::max(area.width, 0)) && area.height > 0) {
        canvas.alignedText(area.top, area, caption, l.align, l.fore, l.back);
        canvas.fill({area.top + 1, area.left, area.height - 1, area.width}, ' ', l.fore, l.back);
    } else {
        canvas.captionLines(area, wrapCaption(caption, area.width), l.align, l.fore, l.back);
    }
}

ClickOutcome click(Control&, int, int) { return {.focus = false, .fire = true}; }

}  // namespace

const KindBehaviour Kind::Label{
    .holdsFocus = false,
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

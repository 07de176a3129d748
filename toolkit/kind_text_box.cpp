// Text box: one line, or several with both scroll bars, in an optional
// border. It edits its text (a read-only one only moves the caret and the
// view), follows the caret, scrolls from its bars and the wheel, and shows
// the caret where the cursor goes.
#include "toolkit/canvas.h"
#include "toolkit/control.h"
#include "toolkit/input.h"

namespace toolkit {

namespace {

TextView viewOf(const ControlLayout& c) {
    TextView v;
    v.inset = c.border == LineStyle::None ? 0 : 1;
    const int bars = c.multiLine ? 1 : 0;
    v.height = c.multiLine ? std::max(1, c.height - 2 * v.inset - bars) : 1;
    v.width = std::max(1, c.width - 2 * v.inset - bars);
    return v;
}

void drawScrollBars(Canvas& p, const Rect& r, const TextView& v, const TextBuffer& b, uint8_t fg, uint8_t bg) {
    const int barCol = r.left + v.inset + v.width;
    const int top = r.top + v.inset;
    p.put(top, barCol, 0x18, fg, bg);
    p.put(top + v.height - 1, barCol, 0x19, fg, bg);
    for (int row = top + 1; row < top + v.height - 1; ++row) p.put(row, barCol, 0xB0, fg, bg);
    const int verticalTrack = v.height - 2;
    if (verticalTrack > 0) {
        const int thumb = static_cast<int>(b.topPlace() * verticalTrack);
        p.put(top + 1 + std::min(thumb, verticalTrack - 1), barCol, 0xDB, fg, bg);
    }
    const int barRow = top + v.height;
    const int left = r.left + v.inset;
    p.put(barRow, left, 0x1B, fg, bg);
    p.put(barRow, left + v.width - 1, 0x1A, fg, bg);
    for (int col = left + 1; col < left + v.width - 1; ++col) p.put(barRow, col, 0xB0, fg, bg);
    const int horizontalTrack = v.width - 2;
    if (horizontalTrack > 0) {
        const size_t widest = std::max<size_t>(1, b.longestLineHint());
        const double place = static_cast<double>(b.leftColumn()) / static_cast<double>(widest);
        const int thumb = static_cast<int>(place * horizontalTrack);
        p.put(barRow, left + 1 + std::min(thumb, horizontalTrack - 1), 0xDB, fg, bg);
    }
}

// The marked columns of a row's cells (shown from column `from` at `left`)
// drawn again in the highlight colours.
void highlight(Canvas& canvas, int top, int left, std::string_view cells, size_t from,
               const std::vector<std::pair<size_t, size_t>>& spans) {
    for (const auto& [begin, end] : spans)
        for (size_t at = begin - from; at < end - from && at < cells.size(); ++at)
            canvas.put(top, left + static_cast<int>(at), static_cast<uint8_t>(cells[at]), kHighlightFore, kHighlightBack);
}

// The view's rows of text, padded with blanks, the marked text (if any)
// picked out.
void drawRows(Canvas& canvas, const Rect& view, const TextBuffer& b, const TextMarks* marks, const ControlLayout& l) {
    std::string scratch;
    std::vector<std::pair<size_t, size_t>> spans;
    const auto columns = static_cast<size_t>(view.width);
    for (int row = 0; row < view.height; ++row) {
        const size_t index = b.topLine() + static_cast<size_t>(row);
        const bool shown = b.hasLine(index);
        // The marks first: asking for them may read the text, and the cells last only until then.
        spans.clear();
        if (shown && marks) marks->marks(index, b.leftColumn(), columns, spans);
        const std::string_view cells = shown ? b.cells(index, b.leftColumn(), columns, scratch) : "";
        canvas.paddedText(view.top + row, view.left, view.width, cells, l.fore, l.back);
        highlight(canvas, view.top + row, view.left, cells, b.leftColumn(), spans);
    }
}

void draw(Canvas& canvas, const DrawnControl& d) {
    const ControlLayout& l = d.control.layout();
    const Rect& r = d.rect;
    const TextView v = viewOf(l);
    canvas.fill(r, ' ', l.fore, l.back);
    if (const Lines* lines = linesOf(l.border)) canvas.box(r, *lines, l.fore, l.back);
    // Only the rows shown are asked of the text and of its marks.
    drawRows(canvas, {r.top + v.inset, r.left + v.inset, v.height, v.width}, d.control.buffer(), d.control.marks(), l);
    if (l.multiLine) drawScrollBars(canvas, r, v, d.control.buffer(), l.fore, l.back);
}

// A character key: Backspace, Enter (a new line in a multi-line box) or
// one more character, which a box that holds its most takes not.
void typeCode(TextBuffer& b, int code, const ControlLayout& l) {
    if (code == 8) {
        b.backspace();
        return;
    }
    if (l.maxLength > 0 && b.length() >= l.maxLength) return;
    if (code == 13) {
        if (l.multiLine) b.insert('\r');
    } else if (code >= 32) b.insert(static_cast<char>(code));
}

// A key that moves the caret or deletes; false for any other.
bool moveKey(TextBuffer& b, const InputEvent& e, size_t page) {
    switch (e.key) {
        case KeyCode::Left: b.left(); return true;
        case KeyCode::Right: b.right(); return true;
        case KeyCode::Up: b.up(); return true;
        case KeyCode::Down: b.down(); return true;
        case KeyCode::Home: e.ctrl ? b.textHome() : b.home(); return true;
        case KeyCode::End: e.ctrl ? b.textEnd() : b.end(); return true;
        case KeyCode::PageUp:
            b.up(page);
            b.scrollLines(-static_cast<long>(page), page);
            return true;
        case KeyCode::PageDown:
            b.down(page);
            b.scrollLines(static_cast<long>(page), page);
            return true;
        case KeyCode::Delete: b.deleteForward(); return true;
        default: return false;
    }
}

bool key(Control& c, int code, const InputEvent& e) {
    const ControlLayout& l = c.layout();
    if (l.readOnly && (code >= 0 || e.key == KeyCode::Delete)) return false;
    const TextView v = viewOf(l);
    const auto page = static_cast<size_t>(v.height);
    TextBuffer& b = c.buffer();
    if (code >= 0) typeCode(b, code, l);
    else if (!moveKey(b, e, page)) return false;
    b.follow(page, static_cast<size_t>(v.width));
    return false;
}

// On the bars of a multi-line box the arrows step a line or a column and
// the tracks a page; in the text the click places the caret and fires.
ClickOutcome click(Control& c, int row, int col) {
    const ControlLayout& l = c.layout();
    const TextView v = viewOf(l);
    const int r = row - v.inset, k = col - v.inset;
    const auto page = static_cast<size_t>(v.height);
    if (l.multiLine && k == v.width && r >= 0 && r < v.height) {
        const long step = r == 0 ? -1 : r == v.height - 1 ? 1 : r < v.height / 2 ? -v.height : v.height;
        c.buffer().scrollLines(step, page);
        return {.focus = true, .fire = false};
    }
    if (l.multiLine && r == v.height && k >= 0 && k < v.width) {
        const long step = k == 0 ? -1 : k == v.width - 1 ? 1 : k < v.width / 2 ? -v.width : v.width;
        c.buffer().scrollColumns(step);
        return {.focus = true, .fire = false};
    }
    if (r >= 0 && r < v.height && k >= 0 && k < v.width) {
        TextBuffer& b = c.buffer();
        b.placeCaret(b.topLine() + static_cast<size_t>(r), b.leftColumn() + static_cast<size_t>(k));
    }
    return {.focus = true, .fire = true};
}

// Three lines a notch, in a multi-line box; the caret stays where it is.
void wheel(Control& c, int notches) {
    constexpr long kLinesPerNotch = 3;
    if (!c.layout().multiLine) return;
    const auto page = static_cast<size_t>(viewOf(c.layout()).height);
    c.buffer().scrollLines(kLinesPerNotch * notches, page);
}

std::optional<std::pair<int, int>> caret(const Control& c, Rect r) {
    const TextView v = viewOf(c.layout());
    const TextBuffer& b = c.buffer();
    const long row = static_cast<long>(b.caretLine()) - static_cast<long>(b.topLine());
    const long col = static_cast<long>(b.caretColumn()) - static_cast<long>(b.leftColumn());
    if (row < 0 || row >= v.height || col < 0 || col >= v.width) return std::nullopt;
    return std::pair(r.top + v.inset + static_cast<int>(row), r.left + v.inset + static_cast<int>(col));
}

}  // namespace

TextView textViewOf(const ControlLayout& layout) { return viewOf(layout); }

const KindBehaviour Kind::TextBox{
    .holdsFocus = true,
    .container = false,
    .button = false,
    .holdsText = true,
    .draw = draw,
    .key = key,
    .click = click,
    .accessKey = nullptr,
    .wheel = wheel,
    .caret = caret,
};

}  // namespace toolkit

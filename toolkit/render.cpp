// Drawing of the desktop, the forms, their controls and open menus.
#include <algorithm>
#include <array>
#include <optional>

#include "toolkit/damage.h"
#include "toolkit/label_text.h"
#include "toolkit/menu_geometry.h"
#include "toolkit/desktop.h"

namespace toolkit {

namespace {

// Box-drawing characters as code page 437 bytes: the four corners, then the horizontal and the
// vertical line.
struct Lines {
    uint8_t tl, tr, bl, br, h, v;
};
constexpr Lines kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr Lines kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// Draws into the screen, clipped to a rectangle.
class Painter {
public:
    // The clip is cut to the screen once, here. put and fill rely on it, because Screen::at and
    // Screen::fillRow check no bounds themselves.
    Painter(Screen& screen, Rect clip) : screen_(screen), clip_(intersect(clip, {0, 0, kRows, kCols})) {}

    // Replaces the whole cell, so a later put without `access` also clears the mark an earlier one
    // left there.
    void put(int row, int col, uint8_t ch, uint8_t fg, uint8_t bg, bool access = false) {
        // The clip lies inside the screen.
        if (clip_.contains(row, col)) screen_.at(row, col) = Cell{ch, fg, bg, static_cast<uint8_t>(access)};
    }
    // The row is checked once and the columns one by one in put, so a string may start left of the
    // clip or run past its right edge and only the part inside shows.
    void text(int row, int col, std::string_view s, uint8_t fg, uint8_t bg) {
        if (row < clip_.top || row >= clip_.top + clip_.height) return;
        for (char c : s) put(row, col++, static_cast<uint8_t>(c), fg, bg);
    }
    // A negative width, as box passes for a frame one column wide, comes out of intersect as 0
    // cells.
    void fill(const Rect& r, uint8_t ch, uint8_t fg, uint8_t bg) {
        Rect area = intersect(r, clip_);
        const Cell cell{ch, fg, bg};
        for (int row = area.top; row < area.top + area.height; ++row) screen_.fillRow(row, area.left, area.width, cell);
    }
    // Draws the outline only and leaves the inside as it is, so callers fill the rectangle first.
    // The corners go last: in a box one row high the top and bottom edges share that row, and the
    // bottom corners are what remains.
    void box(const Rect& r, const Lines& l, uint8_t fg, uint8_t bg) {
        if (r.height < 1 || r.width < 1 || !meets(r, clip_)) return;
        int bottom = r.top + r.height - 1, right = r.left + r.width - 1;
        fill({r.top, r.left + 1, 1, r.width - 2}, l.h, fg, bg);
        fill({bottom, r.left + 1, 1, r.width - 2}, l.h, fg, bg);
        // The sides are cut to the clip before the loop, so a small area of a tall form costs only
        // its own rows. For a box of 10 rows from row 2 and a clip of rows 5 to 7, first is 5 and
        // last is min(11, 8) = 8.
        const int first = std::max(r.top + 1, clip_.top), last = std::min(bottom, clip_.top + clip_.height);
        for (int row = first; row < last; ++row) {
            put(row, r.left, l.v, fg, bg);
            put(row, right, l.v, fg, bg);
        }
        put(r.top, r.left, l.tl, fg, bg);
        put(r.top, right, l.tr, fg, bg);
        put(bottom, r.left, l.bl, fg, bg);
        put(bottom, right, l.br, fg, bg);
    }
    Rect clip() const { return clip_; }

private:
    Screen& screen_;
    Rect clip_;
};

// Null means a style without lines: the callers then draw no box, and a label keeps its whole
// rectangle for text.
const Lines* linesOf(LineStyle style) {
    switch (style) {
        case LineStyle::Single: return &kSingle;
        case LineStyle::Double: return &kDouble;
        default: return nullptr;
    }
}

Rect inset(const Rect& r, int by) { return {r.top + by, r.left + by, r.height - 2 * by, r.width - 2 * by}; }

// Lines that do not fit the height of `area` are dropped. Centring rounds down: 5 characters in a
// width of 10 start at column 2 of the area, leaving 2 blanks before and 3 after.
void drawCaptionLines(Painter& p, const Rect& area, const std::vector<CaptionLine>& lines, Align align, uint8_t fg,
                      uint8_t bg) {
    for (int i = 0; i < static_cast<int>(lines.size()) && i < area.height; ++i) {
        const std::string& t = lines[static_cast<size_t>(i)].text;
        int len = static_cast<int>(t.size());
        int col = area.left;
        if (align == Align::Right) col = area.left + area.width - len;
        else if (align == Align::Center) col = area.left + (area.width - len) / 2;
        p.text(area.top + i, col, t, fg, bg);
        // Marked for terminals without colour; a colour screen shows labels' access letters plainly.
        const int access = lines[static_cast<size_t>(i)].accessPos;
        if (access >= 0) p.put(area.top + i, col + access, static_cast<uint8_t>(t[static_cast<size_t>(access)]), fg, bg, true);
    }
}

// The bars lie just outside the text: the vertical one in the column right of the view, the
// horizontal one in the row below it. Each has an arrow at both ends, a shaded track between them
// and a solid block for the position.
void drawScrollBars(Painter& p, const Rect& r, const TextView& v, const TextBuffer& b, uint8_t fg, uint8_t bg) {
    int barCol = r.left + v.inset + v.width;
    int top = r.top + v.inset;
    p.put(top, barCol, 0x18, fg, bg);
    p.put(top + v.height - 1, barCol, 0x19, fg, bg);
    for (int row = top + 1; row < top + v.height - 1; ++row) p.put(row, barCol, 0xB0, fg, bg);
    // The two arrows take a cell each, and a view of two rows or fewer has no track and so no
    // block. With a height of 10 the track is 8 cells, and a place of 0.5 puts the block 4 cells
    // down it, at top + 5. The min below keeps the block off the lower arrow.
    int track = v.height - 2;
    if (track > 0) {
        int thumb = static_cast<int>(b.topPlace() * track);
        p.put(top + 1 + std::min(thumb, track - 1), barCol, 0xDB, fg, bg);
    }
    int barRow = top + v.height;
    int left = r.left + v.inset;
    p.put(barRow, left, 0x1B, fg, bg);
    p.put(barRow, left + v.width - 1, 0x1A, fg, bg);
    for (int col = left + 1; col < left + v.width - 1; ++col) p.put(barRow, col, 0xB0, fg, bg);
    int htrack = v.width - 2;
    if (htrack > 0) {
        // At least 1, so that an empty text does not divide by zero. scrollColumns lets the left
        // column reach the widest line's length, which gives a thumb equal to htrack; the min
        // below then holds it on the last track cell.
        size_t widest = std::max<size_t>(1, b.longestLineHint());
        int thumb = static_cast<int>(static_cast<double>(b.leftColumn()) / static_cast<double>(widest) * htrack);
        p.put(barRow, left + 1 + std::min(thumb, htrack - 1), 0xDB, fg, bg);
    }
}

// Shared edges count as covered, so a rectangle covers itself and two forms of the same rectangle
// cover each other.
bool covers(const Rect& outer, const Rect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.top + inner.height <= outer.top + outer.height &&
           inner.left + inner.width <= outer.left + outer.width;
}

// The desktop shows only where no form lies: fill the uncovered runs of each
// row of `area`.
void paintBackground(Screen& screen, const std::vector<std::shared_ptr<Form>>& forms, Cell fill, const Rect& area) {
    // Up to 16 forms are held on the stack; only a larger number allocates.
    std::array<Rect, 16> local;
    std::vector<Rect> many;
    Rect* shown = local.data();
    if (forms.size() > local.size()) {
        many.resize(forms.size());
        shown = many.data();
    }
    for (size_t i = 0; i < forms.size(); ++i) shown[i] = intersect(forms[i]->outer(), area);
    const int end = area.left + area.width;
    for (int row = area.top; row < area.top + area.height; ++row) {
        int col = area.left;
        // With forms on columns 10 to 19 and 15 to 29 of an 80 column area, the first pass fills
        // columns 0 to 9. The second jumps from 10 to 20 and on to 30, and the third fills 30 to
        // 79.
        while (col < end) {
            // Skip past every form that covers `col` on this row, then fill up to the next one.
            int next = end;
            bool covered = false;
            for (size_t i = 0; i < forms.size(); ++i) {
                const Rect& r = shown[i];
                if (row < r.top || row >= r.top + r.height || r.width == 0) continue;
                if (col >= r.left && col < r.left + r.width) {
                    col = r.left + r.width;
                    covered = true;
                } else if (r.left > col) {
                    next = std::min(next, r.left);
                }
            }
            // After a jump all forms are looked at again: one tested before the jump may cover the
            // new column, and `next` was measured from the old one.
            if (covered) continue;
            screen.fillRow(row, col, next - col, fill);
            col = next;
        }
    }
}

}  // namespace

// collectDamage leaves the areas to draw again in damage_; when it returns false the whole screen
// is painted instead. The cursor belongs to no area, so it is placed on both paths, even when
// damage_ is empty.
void Desktop::render() {
    if (collectDamage()) {
        for (const Rect& area : damage_) paint(area);
        placeCursor();
        rememberChanges();
    } else {
        paint({0, 0, kRows, kCols});
        placeCursor();
        rememberDrawn();
    }
}

// Draws what lies in `area` as a drawing of the whole screen would, and
// nothing outside it.
void Desktop::paint(const Rect& area) {
    // A form fills its whole rectangle first: under the topmost one that
    // covers the area nothing needs drawing.
    size_t first = zorder_.size();
    while (first > 0 && !covers(zorder_[first - 1]->outer(), area)) --first;
    // Here `first` is one past the topmost covering form. At 0 no form covers the area, so the
    // desktop may show and is filled before the forms; otherwise it steps back onto the covering
    // form. If the middle one of three forms covers the area, `first` is 2, becomes 1, and forms 1
    // and 2 are drawn.
    if (first == 0) paintBackground(screen_, zorder_, Cell{deskFill_, deskFore_, deskBack_}, area);
    else --first;

    // Bottom to top, so that where forms overlap the upper one overwrites the lower.
    for (size_t index = first; index < zorder_.size(); ++index) {
        const auto& fp = zorder_[index];
        const Form& f = *fp;
        const FormLayout& L = f.layout();
        Rect outer = f.outer();
        // A form that lies wholly under one form above it cannot show.
        if (std::any_of(zorder_.begin() + static_cast<long>(index) + 1, zorder_.end(),
                        [&](const auto& above) { return covers(above->outer(), outer); }))
            continue;
        if (!meets(outer, area)) continue;
        // Clipped to the form as well as the area, so a title or a button too wide for the form
        // does not spill onto its neighbours.
        Painter p(screen_, intersect(outer, area));
        p.fill(outer, ' ', L.fore, L.back);
        if (f.hasTitleBar()) p.box(outer, kSingle, L.fore, L.back);
        // The control box, the buttons and the title are written over the top edge of the box, so
        // they have to follow it.
        if (f.hasTitleBar() && meets({outer.top, outer.left, 1, outer.width}, p.clip())) {
            int right = outer.left + outer.width - 1;
            // Takes columns left + 1 to left + 3, the same three that InputRouter::barClick
            // answers to; the two must change together.
            if (L.controlBox) p.text(outer.top, outer.left + 1, "[\xFE]", L.fore, L.back);
            // Buttons are laid from the right corner leftwards, 3 columns each. In a form 40 wide
            // at column 0 the corner is 39, the maximize button starts at 36 and the minimize
            // button at 33; without the first, the second moves up to 36.
            int buttons = right;
            if (L.maxButton) { buttons -= 3; p.text(outer.top, buttons, "[\x18]", L.fore, L.back); }
            if (L.minButton) { buttons -= 3; p.text(outer.top, buttons, "[\x19]", L.fore, L.back); }
            if (!f.caption().empty()) {
                // The blanks are part of the title, so they count in the centring and take its
                // colours: "Edit" is 6 wide and starts at column 17 of a 40 wide form. The active
                // form's title has its two colours swapped.
                std::string title = " " + f.caption() + " ";
                int col = outer.left + (outer.width - static_cast<int>(title.size())) / 2;
                bool active = fp.get() == active_;
                p.text(outer.top, col, title, active ? L.back : L.fore, active ? L.fore : L.back);
            }
        }
        Rect client = f.client();
        if (!L.menu.empty() && meets({f.menuRow(), outer.left, 1, outer.width}, p.clip())) {
            int row = f.menuRow();
            // The whole bar is filled first; the titles then overwrite their own cells.
            p.fill({row, client.left, 1, client.width}, ' ', 0, 7);
            for (int t = 0; t < static_cast<int>(L.menu.size()); ++t) {
                bool selected = menu_.form == &f && menu_.title == t;
                uint8_t fg = selected ? 7 : 0, bg = selected ? 0 : 7;
                int col = menuTitleColumn(f, t);
                PlainCaption title = stripAccessKeys(L.menu[static_cast<size_t>(t)].caption);
                // A title owns one blank on each side of its text. This left blank is column col -
                // 1, where barClick starts the range in which a click runs the title.
                p.put(row, col - 1, ' ', fg, bg);
                for (int i = 0; i < static_cast<int>(title.text.size()); ++i)
                    p.put(row, col + i, static_cast<uint8_t>(title.text[static_cast<size_t>(i)]),
                          i == title.accessPos && !selected ? 4 : fg, bg, i == title.accessPos);
                p.put(row, col + static_cast<int>(title.text.size()), ' ', fg, bg);
            }
        }
        // Controls and printed text are held to the client area, so they cannot overwrite the
        // form's border, title or menu bar.
        Painter inner(screen_, intersect(intersect(client, outer), area));
        const std::vector<Cell>& printed = f.printed();
        // Has to stay within the client area, since the index into `printed` below is not checked.
        const Rect shown = intersect(client, inner.clip());
        for (int row = shown.top; row < shown.top + shown.height && f.hasPrinted(); ++row)
            for (int col = shown.left; col < shown.left + shown.width; ++col) {
                // The printed cells lie row after row, each row as wide as the client area. With
                // the client at row 3, column 5 and 60 wide, the screen cell at row 4, column 7 is
                // number 1 * 60 + 2 = 62. A character of 0 means nothing was printed there, and
                // the form's own fill stays.
                const Cell& c = printed[static_cast<size_t>((row - client.top) * client.width + col - client.left)];
                if (c.ch) inner.put(row, col, c.ch, c.fg, c.bg);
            }

        // While a menu is in use no control is shown as focused, and placeCursor hides the cursor
        // under the same condition.
        bool formActive = fp.get() == active_ && !menu_.form;
        // The painter is passed in because a control on the form is clipped to the client area,
        // while one inside a frame is clipped to that frame too.
        auto drawControl = [&](const Control& c, Painter& cp) {
            if (!meets(controlExtent(f, c), cp.clip())) return;
            const ControlLayout& cl = c.layout();
            Rect r = f.controlRect(c);
            // Compared by address, so names that occur twice do not matter. In a modal form the
            // next test also highlights OK, but not while another button has the focus, so one
            // button at a time looks chosen.
            bool focused = formActive && f.focused() == &c;
            // A box's OK is the default button: Enter presses it while the entry box has the focus.
            if (formActive && fp->modal_ && c.name() == "OK" && f.focused() && f.focused()->kind() != Kind::Button)
                focused = true;
            switch (c.kind()) {
                case Kind::Label: {
                    cp.fill(r, ' ', cl.fore, cl.back);
                    const Lines* lines = linesOf(cl.border);
                    if (lines) cp.box(r, *lines, cl.fore, cl.back);
                    // The border is taken off before wrapping, since the caption has to be wrapped
                    // to the width that is left inside it.
                    Rect area = inset(r, lines ? 1 : 0);
                    drawCaptionLines(cp, area, c.wrappedCaption(area.width), cl.align, cl.fore, cl.back);
                    break;
                }
                case Kind::Button: {
                    uint8_t fg = focused ? cl.back : cl.fore, bg = focused ? cl.fore : cl.back;
                    cp.fill(r, ' ', cl.fore, cl.back);
                    const PlainCaption& plain = c.plainCaption();
                    Rect area = r;
                    // From 3 rows up there is room for a frame with a text row inside. Lower
                    // buttons get no frame and show the focus by swapped colours alone.
                    if (r.height >= 3) {
                        cp.box(r, focused ? kDouble : kSingle, cl.fore, cl.back);
                        area = inset(r, 1);
                    }
                    int len = static_cast<int>(plain.text.size());
                    // The middle row, or the upper of two middle ones: an inner height of 3 gives
                    // row 1, a height of 2 gives row 0.
                    int row = area.top + (area.height - 1) / 2;
                    int col = area.left + (area.width - len) / 2;
                    if (focused) cp.fill({row, area.left, 1, area.width}, ' ', fg, bg);
                    // The access letter gets colour 4, except where it would be lost: on a
                    // background of 4, or on the swapped colours of the focus. Its access mark is
                    // set in either case.
                    for (int i = 0; i < len; ++i)
                        cp.put(row, col + i, static_cast<uint8_t>(plain.text[static_cast<size_t>(i)]),
                               i == plain.accessPos && !focused && cl.back != 4 ? 4 : fg, bg, i == plain.accessPos);
                    break;
                }
                case Kind::TextBox: {
                    cp.fill(r, ' ', cl.fore, cl.back);
                    const Lines* lines = linesOf(cl.border);
                    if (lines) cp.box(r, *lines, cl.fore, cl.back);
                    TextView v = textViewOf(cl);
                    const TextBuffer& b = c.buffer();
                    // Only the rows shown are asked of the text.
                    std::string scratch;
                    for (int row = 0; row < v.height; ++row) {
                        size_t index = b.topLine() + static_cast<size_t>(row);
                        // Past the last line the loop stops, and the rows below keep the blank
                        // fill.
                        if (!b.hasLine(index)) break;
                        cp.text(r.top + v.inset + row, r.left + v.inset,
                                b.cells(index, b.leftColumn(), static_cast<size_t>(v.width), scratch), cl.fore, cl.back);
                    }
                    // Drawn after the text, for boxes of several lines only.
                    if (cl.multiLine) drawScrollBars(cp, r, v, b, cl.fore, cl.back);
                    break;
                }
                case Kind::Frame: {
                    // This wipes the frame's whole rectangle, so controls inside the frame have to
                    // be drawn after it. The caption then goes over the top edge, one column in,
                    // leaving the corner whole.
                    cp.fill(r, ' ', cl.fore, cl.back);
                    cp.box(r, kSingle, cl.fore, cl.back);
                    cp.text(r.top, r.left + 1, c.plainCaption().text, cl.fore, cl.back);
                    break;
                }
                case Kind::PictureBox: {
                    cp.fill(r, ' ', cl.fore, cl.back);
                    const Lines* lines = linesOf(cl.border);
                    if (lines) cp.box(r, *lines, cl.fore, cl.back);
                    break;
                }
            }
        };
        // Controls on the form itself are drawn in list order, and a frame is followed at once by
        // what it contains, so a control later in the list lies over both.
        for (const Control& c : f.controls()) {
            if (!c.layout().container.empty()) continue;
            drawControl(c, inner);
            if (c.kind() != Kind::Frame) continue;
            // Contained controls are found by the frame's name. If two frames share a name, both
            // draw the same controls, each within its own clip; placeCursor has to follow this
            // rule.
            Painter framed(screen_, intersect(inner.clip(), f.containerClient(c.name())));
            for (const Control& child : f.controls())
                if (child.layout().container == c.name()) drawControl(child, framed);
        }
    }

    // The open menu comes last and is clipped to its own rectangle, not to the form's, so it may
    // hang over the form's edge and over other forms. With `open` false only the title in the bar
    // is highlighted.
    if (menu_.form && menu_.open) {
        const Form& f = *menu_.form;
        Rect r = dropDownRect(f, menu_.title);
        Painter p(screen_, intersect(r, area));
        p.fill(r, ' ', 0, 7);
        p.box(r, kSingle, 0, 7);
        std::vector<MenuEntry> entries = menuEntries(f, menu_.title);
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            bool selected = i == menu_.item;
            uint8_t fg = selected ? 7 : 0, bg = selected ? 0 : 7;
            int row = r.top + 1 + i;
            // The bar of the selected entry runs from border to border, under both the caption and
            // the shortcut.
            p.fill({row, r.left + 1, 1, r.width - 2}, ' ', fg, bg);
            PlainCaption plain = stripAccessKeys(entries[static_cast<size_t>(i)].caption);
            for (int k = 0; k < static_cast<int>(plain.text.size()); ++k)
                p.put(row, r.left + 2 + k, static_cast<uint8_t>(plain.text[static_cast<size_t>(k)]),
                      k == plain.accessPos && !selected ? 4 : fg, bg, k == plain.accessPos);
            const std::string& sc = entries[static_cast<size_t>(i)].shortcut;
            // Ends one blank short of the right border. In a menu 20 wide, a shortcut of 6
            // characters takes columns 12 to 17, leaving 18 blank and 19 for the border.
            p.text(row, r.left + r.width - 2 - static_cast<int>(sc.size()), sc, fg, bg);
        }
    }
}

// The cursor shows in the focused text box of the active form, where a
// drawing of the whole screen would draw that box.
void Desktop::placeCursor() {
    // Hidden first, so that each early return below leaves no cursor behind.
    screen_.hideCursor();
    Form* f = active_;
    if (!f || menu_.form) return;
    auto at = std::find_if(zorder_.begin(), zorder_.end(), [&](const auto& p) { return p.get() == f; });
    if (at == zorder_.end()) return;
    const Rect outer = f->outer();
    // The same test by which paint skips a form, so the cursor does not show for a form that was
    // not drawn.
    if (std::any_of(at + 1, zorder_.end(), [&](const auto& above) { return covers(above->outer(), outer); })) return;
    const Control* c = f->focused();
    if (!c || c->kind() != Kind::TextBox) return;
    // The clip that paint gives its controls when the area is the whole screen.
    Rect clip = intersect(intersect(f->client(), outer), {0, 0, kRows, kCols});
    if (const std::string& container = c->layout().container; !container.empty()) {
        // Drawn inside each frame of that name that lies on the form itself.
        std::optional<Rect> framed;
        // The search goes on after a match: of several frames with that name the last one is drawn
        // last, so its clip decides. With no match paint does not draw the box at all, and the
        // cursor stays hidden.
        for (const Control& frame : f->controls())
            if (frame.layout().container.empty() && frame.kind() == Kind::Frame && frame.name() == container)
                framed = intersect(clip, f->containerClient(frame.name()));
        if (!framed) return;
        clip = *framed;
    }
    const Rect r = f->controlRect(*c);
    const TextView v = textViewOf(c->layout());
    const TextBuffer& b = c->buffer();
    long row = static_cast<long>(b.caretLine()) - static_cast<long>(b.topLine());
    long col = static_cast<long>(b.caretColumn()) - static_cast<long>(b.leftColumn());
    int sr = r.top + v.inset + static_cast<int>(row), sc = r.left + v.inset + static_cast<int>(col);
    // Both tests are needed: the first keeps the cursor off the box's border and scroll bars, the
    // second off parts of the view that a frame or the form's edge cuts away.
    if (row >= 0 && row < v.height && col >= 0 && col < v.width && clip.contains(sr, sc)) screen_.setCursor(sr, sc);
}

}  // namespace toolkit

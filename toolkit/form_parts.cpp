/*
 * Paints a form onto a canvas in layers, reading the form's state through const references. The
 * title bar step fills the form's whole rectangle, so it has to run before the menu bar, the
 * printed text and the controls, or it would wipe them out. A drop-down overlays the form and so
 * comes last. Positions are screen cells, already offset by where the form stands.
 */
#include "toolkit/form_parts.h"

namespace toolkit {

void drawTitleBar(Canvas& canvas, const Form& f, bool active) {
    const FormLayout& L = f.layout();
    const Rect outer = f.outer();
    // Ahead of the border test, so a form without a border still gets its background.
    canvas.fill(outer, ' ', L.fore, L.back);
    if (!f.hasTitleBar()) return;
    canvas.box(outer, kSingle, L.fore, L.back);
    if (!f.footer().empty()) {
        // Between blanks, after the corner and one line; cut to the border's length.
        const std::string footer = " " + f.footer().substr(0, static_cast<size_t>(std::max(0, outer.width - 6))) + " ";
        canvas.text(outer.top + outer.height - 1, outer.left + 2, footer, L.fore, L.back);
    }
    if (L.controlBox) canvas.text(outer.top, outer.left + 1, "[\xFE]", L.fore, L.back);
    // Starts on the right corner and steps back three cells before each button. With left 0 and
    // width 80, the first one drawn takes columns 76 to 78 and a second 73 to 75; without
    // maxButton, the minButton mark takes 76 to 78.
    int buttons = outer.left + outer.width - 1;
    if (L.maxButton) canvas.text(outer.top, buttons -= 3, "[\x18]", L.fore, L.back);
    if (L.minButton) canvas.text(outer.top, buttons -= 3, "[\x19]", L.fore, L.back);
    if (f.caption().empty()) return;
    const std::string title = " " + f.caption() + " ";
    const int col = outer.left + (outer.width - static_cast<int>(title.size())) / 2;
    canvas.text(outer.top, col, title, active ? L.back : L.fore, active ? L.fore : L.back);
}

void drawMenuBar(Canvas& canvas, const Form& f, int selected) {
    const std::vector<MenuLayout>& menu = f.layout().menu;
    const int row = f.menuRow();
    if (menu.empty()) return;
    const Rect client = f.client();
    canvas.fill({row, client.left, 1, client.width}, ' ', 0, 7);
    for (int t = 0; t < static_cast<int>(menu.size()); ++t) {
        const bool on = t == selected;
        const uint8_t fg = on ? kHighlightFore : 0, bg = on ? kHighlightBack : 7;
        const int col = menuTitleColumn(f, t);
        const PlainCaption title = stripAccessKeys(menu[static_cast<size_t>(t)].caption);
        canvas.put(row, col - 1, ' ', fg, bg);
        canvas.caption(row, col, title, fg, bg, on);
        canvas.put(row, col + static_cast<int>(title.text.size()), ' ', fg, bg);
    }
}

void drawPrinted(Canvas& canvas, const Form& f) {
    if (!f.hasPrinted()) return;
    const Rect client = f.client();
    const Rect shown = intersect(client, canvas.clip());
    const std::vector<Cell>& printed = f.printed();
    for (int row = shown.top; row < shown.top + shown.height; ++row)
        for (int col = shown.left; col < shown.left + shown.width; ++col) {
            // Cells are stored row by row across the client width: with the client at row 2,
            // column 1 and 78 wide, screen cell (4, 6) is index 2 * 78 + 5 = 161.
            const Cell& c = printed[static_cast<size_t>((row - client.top) * client.width + col - client.left)];
            if (c.ch) canvas.put(row, col, c.ch, c.fg, c.bg);
        }
}

namespace {

// A control shows as focused while it has the focus of the active form, or
// is that form's default button while the focus is on no button.
void drawControl(Canvas& canvas, const Form& f, const Control& c, bool active) {
    const Control* focus = f.focused();
    // False when nothing has the focus, so the default button is not shown as focused then.
    const bool onNoButton = focus && !focus->kind().button;
    c.kind().draw(canvas, {c, f.controlRect(c), active && (focus == &c || (c.layout().isDefault && onNoButton))});
}

}  // namespace

void drawControls(Canvas& canvas, const Form& f, bool active) {
    const std::vector<Control>& controls = f.controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        // A contained control is skipped here and drawn right after its frame, which would
        // otherwise paint over it.
        if (c.container() >= 0) continue;
        drawControl(canvas, f, c, active);
        if (!c.kind().container) continue;
        Canvas framed = canvas.within(inset(f.controlRect(c), 1));
        for (const Control& child : controls)
            if (child.container() == static_cast<int>(i)) drawControl(framed, f, child, active);
    }
}

void drawDropDown(Canvas& canvas, const MenuState& menu) {
    const Rect r = dropDownRect(*menu.form, menu.title);
    canvas.fill(r, ' ', 0, 7);
    canvas.box(r, kSingle, 0, 7);
    const std::vector<MenuEntry> entries = menuEntries(*menu.form, menu.title);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const MenuEntry& entry = entries[static_cast<size_t>(i)];
        const bool on = i == menu.item;
        const uint8_t fg = on ? kHighlightFore : 0, bg = on ? kHighlightBack : 7;
        const int row = r.top + 1 + i;
        canvas.fill({row, r.left + 1, 1, r.width - 2}, ' ', fg, bg);
        canvas.caption(row, r.left + 2, stripAccessKeys(entry.caption), fg, bg, on);
        // Right-aligned with one blank before the border: left 10, width 20 and a six-character
        // shortcut fill columns 22 to 27, with the border at 29.
        canvas.text(row, r.left + r.width - 2 - static_cast<int>(entry.shortcut.size()), entry.shortcut, fg, bg);
    }
}

}  // namespace toolkit

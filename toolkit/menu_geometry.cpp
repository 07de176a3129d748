/*
 * Computes where menu titles and drop-downs lie, from the form's layout alone and without changing
 * it. Title columns add up the widths before them, and a drop-down's size follows from its
 * entries.
 */
#include "toolkit/menu_geometry.h"

#include <algorithm>

#include "toolkit/label_text.h"

namespace toolkit {

int menuTitleWidth(const Form& f, int t) {
    return static_cast<int>(stripAccessKeys(f.layout().menu[static_cast<size_t>(t)].caption).text.size()) + 2;
}

int menuTitleColumn(const Form& f, int t) {
    int col = f.client().left + 1;
    // Column left + 1 holds the first title; after "&File", 4 + 2 wide, the next starts at left +
    // 7.
    for (int i = 0; i < t; ++i) col += menuTitleWidth(f, i);
    return col;
}

std::vector<MenuEntry> menuEntries(const Form& f, int title) {
    if (title < 0) return {{"&Close", "Ctrl+F4"}};
    std::vector<MenuEntry> entries;
    for (const MenuItemLayout& item : f.layout().menu[static_cast<size_t>(title)].items)
        entries.push_back({item.caption, ""});
    // Entries keep the layout's item order, so an index here also serves as the item index when
    // running one.
    return entries;
}

Rect dropDownRect(const Form& f, int title) {
    const std::vector<MenuEntry> entries = menuEntries(f, title);
    int width = 0;
    for (const MenuEntry& e : entries) {
        int w = static_cast<int>(stripAccessKeys(e.caption).text.size());
        if (!e.shortcut.empty()) w += 2 + static_cast<int>(e.shortcut.size());
        width = std::max(width, w);
    }
    const int top = title < 0 ? f.top() + 1 : f.menuRow() + 1;
    // Starting one column before the title leaves room for the border; the control menu hangs from
    // the form's own left edge.
    int left = title < 0 ? f.left() : menuTitleColumn(f, title) - 1;
    left = std::min(left, kCols - (width + 4));
    return {top, std::max(0, left), static_cast<int>(entries.size()) + 2, width + 4};
}

}  // namespace toolkit

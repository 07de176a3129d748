/*
 * Prints line by line on a cell screen, keeping position and colours between calls.
 */
#include "toolkit/text_screen_adapter.h"

namespace toolkit {

void TextScreenAdapter::selectPage(int active, int visible) {
    screen_.setActivePage(active);
    screen_.setVisiblePage(visible);
}

// The position stays where it was; only locate and writeLine move it.
void TextScreenAdapter::clear() {
    screen_.clear(fg_, bg_);
    screen_.hideCursor();
}

void TextScreenAdapter::writeLine(std::string_view cp437) {
    screen_.write(row_, col_, cp437, fg_, bg_);
    // Nothing scrolls: the screen clips lines past its last row.
    ++row_;
    col_ = 0;
}

void TextScreenAdapter::waitForKey() {
    // A click is not a key.
    while (source_.next(screen_).type != InputEvent::Type::Key) {
    }
}

}  // namespace toolkit

#include "toolkit/text_screen_adapter.h"

#include "toolkit/desktop.h"

namespace toolkit {

void TextScreenAdapter::selectPage(int active, int visible) {
    screen_.setActivePage(active);
    screen_.setVisiblePage(visible);
}

void TextScreenAdapter::clear() {
    screen_.clear(fg_, bg_);
    screen_.hideCursor();
}

void TextScreenAdapter::writeLine(std::string_view cp437) {
    screen_.write(row_, col_, cp437, fg_, bg_);
    ++row_;
    col_ = 0;
}

std::string TextScreenAdapter::readKey() {
    for (;;) {
        InputEvent e = source_.next(screen_);
        if (e.type != InputEvent::Type::Key) continue;  // a click is not a key
        int code = keyPressCode(e);
        if (code >= 0) return std::string(1, static_cast<char>(code));
        // Keys without a character of their own arrive as a NUL and the key's number.
        return std::string{'\0', static_cast<char>(static_cast<int>(e.key) + 1)};
    }
}

}  // namespace toolkit

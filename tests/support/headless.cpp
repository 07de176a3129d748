#include "support/headless.h"

namespace testing_support {

std::ostream& operator<<(std::ostream& out, const BoxSeen& b) {
    return out << '"' << b.text << "\" title \"" << b.title << '"' << (b.cancel ? " with Cancel" : "");
}

toolkit::InputEvent ScriptedSource::next(const toolkit::Screen&) {
    toolkit::Form* f = watched_ ? watched_->activeForm() : nullptr;
    if (f && f->id() == toolkit::FormId{}) {  // a box the toolkit made
        std::string text = f->hasControl("Message") ? f->control("Message").caption()
                                                     : f->hasControl("Prompt") ? f->control("Prompt").caption() : "";
        BoxSeen seen{text, f->caption(), f->hasControl("Cancel")};
        if (f->instanceId() != lastBox_) boxes.push_back(seen);
        lastBox_ = f->instanceId();
    }
    for (;;) {
        if (events_.empty()) throw toolkit::EndOfInput();
        Step step = std::move(events_.front());
        events_.pop_front();
        if (!step.action) return step.event;
        step.action();
    }
}

void ScriptedSource::type(std::string_view keys) {
    for (char c : keys) {
        switch (c) {
            case '\r': push(toolkit::InputEvent::named(toolkit::KeyCode::Enter)); break;
            case '\x1b': push(toolkit::InputEvent::named(toolkit::KeyCode::Escape)); break;
            case '\b': push(toolkit::InputEvent::named(toolkit::KeyCode::Backspace)); break;
            case '\t': push(toolkit::InputEvent::named(toolkit::KeyCode::Tab)); break;
            default: push(toolkit::InputEvent::character(static_cast<uint8_t>(c)));
        }
    }
}

void Headless::run() {
    tk.run();
    tk.render();
}

std::string Headless::runToWaitingBox() {
    try {
        tk.run();
    } catch (const toolkit::InputStarved&) {
        return boxes().empty() ? "<no message box>" : boxes().back().text;
    }
    return "<no message box>";
}

std::string Headless::row(int r) { return std::string(screen.rowText(r)); }

std::pair<int, int> Headless::find(std::string_view text) {
    for (int r = 0; r < toolkit::kRows; ++r) {
        size_t pos = screen.rowText(r).find(text);
        if (pos != std::string_view::npos) return {r, static_cast<int>(pos)};
    }
    return {-1, -1};
}

bool Headless::shows(std::string_view text) { return find(text).first >= 0; }

std::string freshDrawingDiffers(toolkit::Desktop& tk, toolkit::Screen& screen) {
    tk.render();
    const toolkit::Page drawn = screen.page(screen.activePage());
    const bool cursor = screen.cursorVisible();
    const int cursorRow = screen.cursorRow(), cursorCol = screen.cursorCol();
    // A cell nothing draws: a render after it cannot lean on what it drew before.
    screen.fill(0, 0, toolkit::kRows, toolkit::kCols, 0x01, 13, 13);
    tk.render();
    const toolkit::Page& fresh = screen.page(screen.activePage());
    for (int r = 0; r < toolkit::kRows; ++r)
        for (int c = 0; c < toolkit::kCols; ++c)
            if (!(drawn[r][c] == fresh[r][c]))
                return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") drawn as '" +
                       std::string(1, static_cast<char>(drawn[r][c].ch)) + "' " + std::to_string(drawn[r][c].fg) + "/" +
                       std::to_string(drawn[r][c].bg) + ", afresh '" + std::string(1, static_cast<char>(fresh[r][c].ch)) +
                       "' " + std::to_string(fresh[r][c].fg) + "/" + std::to_string(fresh[r][c].bg) + "; row afresh: " +
                       std::string(screen.rowText(r));
    if (cursor != screen.cursorVisible() || (cursor && (cursorRow != screen.cursorRow() || cursorCol != screen.cursorCol())))
        return "cursor " + (cursor ? std::to_string(cursorRow) + "," + std::to_string(cursorCol) : "hidden") +
               ", afresh " +
               (screen.cursorVisible() ? std::to_string(screen.cursorRow()) + "," + std::to_string(screen.cursorCol())
                                       : "hidden");
    return {};
}

}  // namespace testing_support

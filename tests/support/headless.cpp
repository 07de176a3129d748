/*
 * Feeds a toolkit program from a queue of scripted steps and reads the outcome back from the
 * screen's cells. Whenever the toolkit asks for input, the source first notes a waiting box, then
 * runs queued actions until it meets an event to hand over. An empty queue throws EndOfInput.
 */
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
        // A box that asks for several events is noted once; two boxes in a row with equal text are
        // both noted.
        if (f->instanceId() != lastBox_) boxes.push_back(seen);
        lastBox_ = f->instanceId();
    }
    for (;;) {
        if (events_.empty()) throw toolkit::EndOfInput();
        // The step leaves the queue before its action runs, so whatever the action pushes lands
        // behind the steps still queued.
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
            // The cast keeps bytes from 0x80 up positive where char is signed: '\x81' arrives as
            // 129, not -127.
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
        // next() notes a box before it finds the queue empty, so a box left waiting is the last
        // entry.
        return boxes().empty() ? "<no message box>" : boxes().back().text;
    }
    return "<no message box>";
}

std::string Headless::row(int r) { return std::string(screen.rowText(r)); }

std::pair<int, int> Headless::find(std::string_view text) {
    // Rows are searched one by one, so text that wraps onto the next row is not found.
    for (int r = 0; r < toolkit::kRows; ++r) {
        size_t pos = screen.rowText(r).find(text);
        if (pos != std::string_view::npos) return {r, static_cast<int>(pos)};
    }
    return {-1, -1};
}

bool Headless::shows(std::string_view text) { return find(text).first >= 0; }

}  // namespace testing_support

// Any bytes as instruct.doc. The line splitter keeps every character in
// order, ends every line with one CR and drops only the LF of a CR LF; the
// print job doubles each CR into CR LF; the viewer loads the manual, shows
// it, scrolls through it and prints it without a crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "support/forms_walk.h"
#include "forms/docs.h"
#include "forms/manual_text.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

std::string withoutLineEnds(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out.push_back(c);
    return out;
}

size_t crLfPairs(std::string_view s) {
    size_t pairs = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '\r' && s[i + 1] == '\n') ++pairs, ++i;
    return pairs;
}

void checkText(std::string_view bytes) {
    const std::string cp437 = forms::fromUtf8(bytes);
    require(cp437.size() <= bytes.size());
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; }))
        require(cp437 == bytes);

    const std::string text = forms::manualText(bytes);
    require(text.empty() == cp437.empty());
    if (text.empty()) return;
    require(text.back() == '\r');
    require(withoutLineEnds(text) == withoutLineEnds(cp437));
    const auto count = [](std::string_view s, char c) {
        return static_cast<size_t>(std::count(s.begin(), s.end(), c));
    };
    const bool openLast = cp437.back() != '\r' && !cp437.ends_with("\r\n");
    require(count(text, '\r') == count(cp437, '\r') + (openLast ? 1 : 0));
    require(count(text, '\n') == count(cp437, '\n') - crLfPairs(cp437));

    const std::string job = forms::printJob(text);
    require(job.size() == text.size() + count(text, '\r'));
    for (size_t i = 0; i < job.size(); ++i)
        if (job[i] == '\r') require(i + 1 < job.size() && job[i + 1] == '\n');
}

// The viewer's keys: past a possible "Cannot find" box, scroll down and
// around, print, and leave through the File menu.
class ViewerKeys : public toolkit::EventSource {
public:
    ViewerKeys() {
        using toolkit::InputEvent;
        using toolkit::KeyCode;
        keys_ = {InputEvent::named(KeyCode::Enter),      InputEvent::named(KeyCode::PageDown),
                 InputEvent::named(KeyCode::PageDown),   InputEvent::named(KeyCode::End, true),
                 InputEvent::named(KeyCode::Up),         InputEvent::named(KeyCode::End),
                 InputEvent::named(KeyCode::Right),      InputEvent::named(KeyCode::PageUp),
                 InputEvent::named(KeyCode::Home, true), InputEvent::named(KeyCode::Down),
                 InputEvent::altChar('f'),               InputEvent::character('p'),
                 InputEvent::named(KeyCode::Enter),      InputEvent::altChar('f'),
                 InputEvent::character('x')};
    }
    toolkit::InputEvent next(const toolkit::Screen&) override {
        if (keys_.empty()) throw toolkit::EndOfInput();
        toolkit::InputEvent e = keys_.front();
        keys_.pop_front();
        return e;
    }

private:
    std::deque<toolkit::InputEvent> keys_;
};

void checkViewer(std::string_view bytes) {
    walk::enterWorkDirectory("fuzz-manual");
    walk::putFile("instruct.doc", std::string(bytes));
    toolkit::Screen screen;
    ViewerKeys keys;
    toolkit::Desktop tk(screen, keys);
    walk::QuietBell bell;
    walk::SinkPrinter printer;
    core::ProgramState state;
    forms::Env env{state, tk, bell, printer, core::Separators{}, [] { return forms::Date{2026, 3, 7}; }};
    forms::registerForms(env);
    try {
        forms::openManual(env);
        if (!bytes.empty()) {
            require(state.doctext == forms::manualText(bytes));
            require(tk.form("Docs").control("Text1").text() == state.doctext);
        }
        tk.run();
        tk.render();
    } catch (const toolkit::InputStarved&) {
    }
    require(bytes.empty() == !walk::fileContent("instruct.doc").has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkText(bytes);
    checkViewer(bytes);
    return 0;
}

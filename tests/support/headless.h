#pragma once
// The toolkit without a terminal: scripted keys and clicks in, the screen's
// cells out.
#include <deque>
#include <ostream>
#include <vector>
#include <string>
#include <string_view>

#include "ui/input.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace testing_support {

// A message box as the user saw it when it waited for input.
struct BoxSeen {
    std::string text;
    std::string title;
    bool cancel = false;  // it had a Cancel button
    bool operator==(const BoxSeen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const BoxSeen& box);
inline BoxSeen okBox(const std::string& text) { return {text, "", false}; }

class ScriptedSource : public ui::EventSource {
public:
    // Notes every message box of `tk` that waits for input in `boxes`.
    void watch(ui::Toolkit& tk) { watched_ = &tk; }
    std::vector<BoxSeen> boxes;

    ui::InputEvent next(const ui::Screen& screen) override;
    void push(const ui::InputEvent& event) { events_.push_back(event); }
    // Characters as key events: "\r" Enter, "\x1b" Esc, "\b" Backspace, "\t" Tab.
    void type(std::string_view keys);
    bool empty() const { return events_.empty(); }

private:
    std::deque<ui::InputEvent> events_;
    ui::Toolkit* watched_ = nullptr;
    uint64_t lastBox_ = 0;
};

class CountingBell : public ui::Bell {
public:
    void beep() override { ++count; }
    int count = 0;
};

struct Headless {
    ui::Screen screen;
    ScriptedSource source;
    CountingBell bell;
    ui::Toolkit tk{screen, source};

    Headless() { source.watch(tk); }
    const std::vector<BoxSeen>& boxes() const { return source.boxes; }

    Headless& type(std::string_view keys) { source.type(keys); return *this; }
    Headless& key(const ui::InputEvent& e) { source.push(e); return *this; }
    Headless& click(int row, int col) { source.push(ui::InputEvent::click(row, col)); return *this; }
    // Delivers every scripted event; a modal box that finds no more fails the test.
    void run();
    // Delivers the scripted events up to a message box that is left waiting,
    // and returns that box's text ("<no message box>" when none waited).
    std::string runToWaitingBox();

    // Screen row of the active page as text.
    std::string row(int r);
    // True when `text` stands anywhere on the rendered screen.
    bool shows(std::string_view text);
    // Position of the first occurrence of `text`, or {-1, -1}.
    std::pair<int, int> find(std::string_view text);
};

}  // namespace testing_support

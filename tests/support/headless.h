#pragma once
// The toolkit without a terminal: scripted keys and clicks in, the screen's
// cells out.
#include <deque>
#include <functional>
#include <ostream>
#include <vector>
#include <string>
#include <string_view>

#include "toolkit/input.h"
#include "toolkit/screen.h"
#include "toolkit/desktop.h"

namespace toolkit {
// A form's handle in a failed assertion.
inline std::ostream& operator<<(std::ostream& out, FormId form) { return out << "form " << static_cast<int>(form); }
}  // namespace toolkit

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

class ScriptedSource : public toolkit::EventSource {
public:
    // Notes every message box of `tk` that waits for input in `boxes`.
    void watch(toolkit::Desktop& tk) { watched_ = &tk; }
    std::vector<BoxSeen> boxes;

    toolkit::InputEvent next(const toolkit::Screen& screen) override;
    // The rows the screen is shown with: 25, or 24 as on a terminal of 24 rows.
    int rows = toolkit::kRows;
    int rowsShown() const override { return rows; }
    void push(const toolkit::InputEvent& event) { events_.push_back({event, {}}); }
    // Runs `action` when the input reaches this point (another program at
    // work while a box waits, say), then goes on with the next event.
    void act(std::function<void()> action) { events_.push_back({{}, std::move(action)}); }
    // Characters as key events: "\r" Enter, "\x1b" Esc, "\b" Backspace, "\t" Tab.
    void type(std::string_view keys);
    bool empty() const { return events_.empty(); }

private:
    struct Step {
        toolkit::InputEvent event;
        std::function<void()> action;
    };
    std::deque<Step> events_;
    toolkit::Desktop* watched_ = nullptr;
    uint64_t lastBox_ = 0;
};

class CountingBell : public toolkit::Bell {
public:
    void beep() override { ++count; }
    int count = 0;
};

struct Headless {
    toolkit::Screen screen;
    ScriptedSource source;
    CountingBell bell;
    toolkit::Desktop tk{screen, source};

    Headless() { source.watch(tk); }
    const std::vector<BoxSeen>& boxes() const { return source.boxes; }

    Headless& type(std::string_view keys) { source.type(keys); return *this; }
    Headless& key(const toolkit::InputEvent& e) { source.push(e); return *this; }
    Headless& click(int row, int col) { source.push(toolkit::InputEvent::click(row, col)); return *this; }
    Headless& act(std::function<void()> action) { source.act(std::move(action)); return *this; }
    // The terminal made `rows` high at this point of the script.
    Headless& resize(int rows) {
        source.act([this, rows] { source.rows = rows; });
        source.push(toolkit::InputEvent::resize());
        return *this;
    }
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

// Any bytes as keys and clicks on the calculator: its keys (digits,
// operators, separators, Enter, Esc, Backspace), any other character, clicks
// on its buttons, and its close command (the next key opens it again). A
// "Can't divide by zero" box is answered with Enter. The first byte picks
// the country's separators. Nothing may crash; between events the readout
// shows "Overflow" or a number as the calculator writes one, never infinity
// or NaN, within its border.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/forms_walk.h"

namespace {

using toolkit::FormId;

constexpr std::string_view kCalcKeys = "0123456789+-*/=%.,";
constexpr size_t kReadoutColumns = 24;  // inside the readout's double border

class CalcInput : public toolkit::EventSource {
public:
    CalcInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    void watch(toolkit::Desktop& tk) { tk_ = &tk; }
    bool usedUp() const { return at_ == size_; }

    toolkit::InputEvent next(const toolkit::Screen&) override {
        using toolkit::InputEvent;
        using toolkit::KeyCode;
        toolkit::Form* f = tk_->activeForm();
        if (f && f->id() == FormId{}) return InputEvent::named(KeyCode::Enter);  // a message box
        const uint8_t b = take();
        if (b < 180) return InputEvent::character(static_cast<uint8_t>(kCalcKeys[b % kCalcKeys.size()]));
        if (b < 200) {
            static constexpr KeyCode kNamed[] = {KeyCode::Enter, KeyCode::Escape, KeyCode::Backspace};
            return InputEvent::named(kNamed[b % 3]);
        }
        if (b < 210) return InputEvent::character(take());
        if (b < 250 && f && !f->controls().empty()) {
            const toolkit::Control& c = f->controls()[take() % f->controls().size()];
            const toolkit::Rect r = f->controlRect(c);
            return InputEvent::click(r.top + r.height / 2, r.left + r.width / 2);
        }
        return InputEvent::named(KeyCode::F4, true);
    }

private:
    uint8_t take() {
        if (at_ == size_) throw toolkit::EndOfInput();
        return data_[at_++];
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    toolkit::Desktop* tk_ = nullptr;
};

void require(bool condition) {
    if (!condition) std::abort();
}

// Digits, a sign, a separator, an exponent ("1D+300"); the rightmost part of
// a longer number stands behind the mark (CP437 "«") that more are hidden.
void check(const std::string& readout) {
    require(!readout.empty() && readout.size() <= kReadoutColumns);
    if (readout == "Overflow") return;
    const size_t from = readout[0] == '\xAE' ? 1 : 0;
    require(readout.find_first_not_of("0123456789+-.,D", from) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    walk::enterWorkDirectory("fuzz-calculator");
    const core::Separators separators = data[0] & 1 ? core::Separators{',', '.'} : core::Separators{};
    toolkit::Screen screen;
    CalcInput input(data + 1, size - 1);
    toolkit::Desktop tk(screen, input);
    input.watch(tk);
    walk::QuietBell bell;
    walk::SinkPrinter printer;
    core::ProgramState state;
    forms::Env env{state, tk, bell, printer, separators, [] { return std::time_t{1772884800}; }, core::systemFileOps()};
    forms::registerForms(env);
    try {
        while (!input.usedUp()) {
            if (!tk.isLoaded(FormId::Calculator)) tk.show(FormId::Calculator);
            tk.render();
            tk.dispatch(input.next(screen));
            if (tk.isLoaded(FormId::Calculator)) check(tk.form(FormId::Calculator).control("readout").caption());
        }
        tk.render();
    } catch (const toolkit::EndOfInput&) {
    }
    return 0;
}

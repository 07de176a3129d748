// forms/calculator.cpp — the desk calculator, opened from the expense and mileage forms.
// Worked by mouse on its buttons or by keyboard: the hidden picture box
// keyTrap holds the focus and takes every key; every handler gives the
// focus back to it.
#include <algorithm>
#include <memory>

#include "core/numbers/calc_engine.h"
#include "core/numbers/picture.h"
#include "forms/forms.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::Kind;
using toolkit::LineStyle;

// Columns inside readout's double border.
constexpr size_t kReadoutWidth = 24;
// Stands at the left of the readout when digits are hidden there (CP437 "«").
constexpr char kHiddenMark = '\xAE';

toolkit::ControlLayout button(const char* name, int index, int top, int left, const char* caption, int tabIndex,
                         int width = 5) {
    return {.name = name, .index = index, .kind = Kind::Button, .top = top, .left = left, .height = 3, .width = width,
            .back = 7, .fore = 0, .align = Align::Center, .caption = caption, .tabStop = false, .tabIndex = tabIndex};
}

toolkit::FormLayout layout() {
    return {
        .form = FormId::Calculator,
        .caption = "Calculator",
        .top = 7,
        .left = 49,
        .height = 17,
        .width = 30,
        .back = 7,
        .fore = 0,
        .border = toolkit::FormBorder::FixedSingle,
        .controlBox = true,
        .minButton = true,
        .maxButton = false,
        .controls = {
            {.name = "readout", .top = 0, .left = 1, .height = 3, .width = 26, .back = 1, .fore = 15,
             .border = LineStyle::Double, .align = Align::Right, .caption = "0", .tabIndex = 1},
            button("digitButton", 7, 3, 1, "7", 14),
            button("digitButton", 8, 3, 6, "8", 13),
            button("digitButton", 9, 3, 11, "9", 12),
            button("digitButton", 4, 6, 1, "4", 17),
            button("digitButton", 5, 6, 6, "5", 16),
            button("digitButton", 6, 6, 11, "6", 15),
            button("digitButton", 1, 9, 1, "1", 20),
            button("digitButton", 2, 9, 6, "2", 19),
            button("digitButton", 3, 9, 11, "3", 18),
            button("digitButton", 0, 12, 1, "0", 2, 10),
            button("decimalButton", -1, 12, 11, ".", 3),
            button("clearButton", -1, 3, 18, "C", 4),
            button("clearEntryButton", -1, 3, 23, "CE", 5),
            button("operatorButton", 0, 6, 18, "+", 6),
            button("operatorButton", 1, 6, 23, "-", 7),
            button("operatorButton", 2, 9, 18, "*", 8),
            button("operatorButton", 3, 9, 23, "/", 9),
            button("operatorButton", 4, 12, 18, "=", 10),
            button("percentButton", -1, 12, 23, "%", 11),
            // Below the client area's last row, so never seen.
            {.name = "keyTrap", .kind = Kind::PictureBox, .top = 18, .left = 2, .height = 2, .width = 23,
             .back = 7, .fore = 0, .border = LineStyle::Single},
        },
    };
}

// The display text as the readout can show it: when it is too wide, its
// rightmost characters behind a mark that more stand to the left.
std::string fitted(const std::string& display) {
    if (display.size() <= kReadoutWidth) return display;
    std::string shown(kReadoutWidth, kHiddenMark);
    std::copy(display.end() - (kReadoutWidth - 1), display.end(), shown.begin() + 1);
    return shown;
}

}  // namespace

toolkit::FormDefinition calculatorForm(Env& env, const std::shared_ptr<core::CalculatorState>& numbers) {
    // The engine holds the full display text for the handlers of this form
    // instance; readout's caption shows it fitted. A new load starts from
    // the design caption "0".
    auto engine = std::make_shared<core::CalcEngine>(
        *numbers, [&env] { env.tk.msgBox("Can't divide by zero", 0, "Calculator"); });

    // The readout and the key trap, taken once the form is made.
    struct View {
        toolkit::Form* form = nullptr;
        toolkit::Control* readout = nullptr;
        toolkit::Control* keyTrap = nullptr;
        toolkit::Control* decimal = nullptr;
    };
    auto v = std::make_shared<View>();

    // Every handler runs its action, shows the display and gives the focus
    // back to the key trap.
    auto handler = [engine, v, numbers](auto action) {
        return [engine, v, numbers, action](toolkit::EventArgs& args) {
            action(*engine, args);
            v->readout->setCaption(fitted(engine->display()));
            v->form->setFocus(*v->keyTrap);
        };
    };

    return {.layout = layout(),
            .bindings = {
                {"", toolkit::Event::Load, handler([&env, v](core::CalcEngine& e, toolkit::EventArgs&) {
                     const bool comma = core::formatPicture(1.5, "#.#", env.separators).find(',') != std::string::npos;
                     e.load(comma ? "," : ".");
                     if (comma) v->decimal->setCaption(",");
                     v->form->move(8, 47);
                 })},
                {"digitButton", toolkit::Event::Click, handler([](core::CalcEngine& e, toolkit::EventArgs& a) { e.digit(a.index); })},
                {"decimalButton", toolkit::Event::Click, handler([](core::CalcEngine& e, toolkit::EventArgs&) { e.decimal(); })},
                {"clearButton", toolkit::Event::Click, handler([](core::CalcEngine& e, toolkit::EventArgs&) { e.clearAll(); })},
                {"clearEntryButton", toolkit::Event::Click, handler([](core::CalcEngine& e, toolkit::EventArgs&) { e.clearEntry(); })},
                {"operatorButton", toolkit::Event::Click, handler([](core::CalcEngine& e, toolkit::EventArgs& a) { e.operate(a.index); })},
                {"percentButton", toolkit::Event::Click, handler([](core::CalcEngine& e, toolkit::EventArgs&) { e.percent(); })},
                {"keyTrap", toolkit::Event::KeyPress, handler([&env](core::CalcEngine& e, toolkit::EventArgs& a) {
                     if (!e.key(a.key)) env.bell.beep();
                 })},
            },
            .bind = [v](toolkit::Form& f) {
                *v = {&f, &f.control("readout"), &f.control("keyTrap"), &f.control("decimalButton")};
            }};
}

}  // namespace forms

// The reader of a box whose number is needed at every key (the fuel box, the
// ending mileage) reads it from what changed since the last key, not from
// the whole text: at every key that must be the whole text's number all the
// same. Here the reader sits in the KeyPress handler of a box like theirs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/numbers/numbers.h"
#include "forms/money_and_miles.h"
#include "support/headless.h"

namespace {

using toolkit::InputEvent;
using toolkit::KeyCode;

constexpr toolkit::FormId kBoxForm{1};

// A form holding one entry box, 16 columns with a border, its design text a
// blank; its handler reads the box at every key into `reading`.
void registerBoxForm(testing_support::Headless& h, int32_t& reading) {
    h.tk.registerForm(kBoxForm, [&reading] {
        auto number = std::make_shared<forms::BoxNumber>();
        auto box = std::make_shared<toolkit::Control*>();
        return toolkit::FormDefinition{
            .layout = {.form = kBoxForm, .caption = "Box", .top = 2, .left = 8, .height = 10, .width = 40,
                       .controls = {{.name = "amount", .kind = toolkit::Kind::TextBox, .top = 1, .left = 1,
                                     .height = 3, .width = 16, .border = toolkit::LineStyle::Single,
                                     .caption = " "}}},
            .bindings = {{"amount", toolkit::Event::KeyPress,
                          [number, box, &reading](toolkit::EventArgs&) {
                              if (const auto r = core::toInt32(number->read(**box, {}))) reading = *r;
                          }}},
            .bind = [box](toolkit::Form& f) { *box = &f.control("amount"); }};
    });
}

// Random keys in the box, long pastes among them that cross the reader's
// checkpoints, edits at the end, before the box's trailing blank and
// further in, and the program setting the text: before every key the
// handler has read the text as it stood, as a parse of the whole text gives it.
TEST(BoxNumber, EveryKeyReadsTheWholeBoxsNumber) {
    testing_support::Headless h;
    int32_t reading = 0;
    registerBoxForm(h, reading);
    h.tk.show(kBoxForm);
    toolkit::Control& box = h.tk.form(kBoxForm).control("amount");
    int32_t expected = reading;
    int mismatches = 0;
    // What the last key left; then, before a key the box's handler sees,
    // what that key must leave.
    auto verify = [&] {
        if (reading != expected && ++mismatches <= 5)
            ADD_FAILURE() << reading << ", not " << expected << ", before \"" << box.text().substr(0, 60) << "\"";
    };
    auto check = [&] {
        verify();
        if (const auto r = core::toInt32(core::parseTypedNumber(box.text(), {}))) expected = *r;
    };
    std::mt19937 random(27);
    const std::string typed = "0123456789012345678.,e-+ x";
    for (int step = 0; step < 1200; ++step) {
        const unsigned pick = random() % 100;
        if (pick < 3) {
            std::string paste;
            const size_t length = 1000 + random() % 1500;
            while (paste.size() < length) paste += typed[random() % 10];
            for (char c : paste) h.act(check).type(std::string(1, c));
        } else if (pick < 55) {
            h.act(check).type(std::string(1, typed[random() % typed.size()]));
        } else if (pick < 72) {
            h.act(check).type("\b");
        } else if (pick < 96) {
            const KeyCode moves[] = {KeyCode::Left, KeyCode::Right, KeyCode::Home, KeyCode::End, KeyCode::Delete};
            h.act(verify).key(InputEvent::named(moves[random() % 5]));  // no handler sees these
        } else {
            h.act([&] {
                verify();
                box.setText(std::to_string(random() % 100000) + " ");
            });
        }
    }
    h.act(check).run();
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

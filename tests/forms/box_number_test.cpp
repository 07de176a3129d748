// The boxes whose number is read at every key (the fuel box, the ending
// mileage) read it from what changed since the last key, not from the whole
// text: at every key that must be the whole text's number all the same.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/numbers/numbers.h"
#include "support/forms_harness.h"

namespace {

using toolkit::FormId;

using toolkit::InputEvent;
using toolkit::KeyCode;

struct Box {
    const char* menuKey;
    FormId form;
    const char* control;
    int32_t core::ProgramState::*reading;
};

// Random keys in the box, long pastes among them that cross the reader's
// checkpoints, edits at the end, before the box's trailing blank and
// further in, and the program setting the text: before every key the
// state holds the last reading of the text as it stood, as a parse of the
// whole text gives it.
TEST(BoxNumberThroughTheForms, EveryKeyReadsTheWholeBoxsNumber) {
    const Box boxes[] = {{"1", FormId::Expenses, "fuelAmount", &core::ProgramState::fuelentry},
                         {"2", FormId::Mileage, "endingMileage", &core::ProgramState::endmileage}};
    for (const Box& b : boxes) {
        testing_support::FormsHarness h;
        testing_support::writeFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
        h.startMainMenu();
        h.type(b.menuKey).run();
        toolkit::Control& box = h.tk.form(b.form).control(b.control);
        ASSERT_EQ(h.focusedControl(), b.control);
        int32_t expected = h.state.*b.reading;
        int mismatches = 0;
        // What the last key left; then, before a key the box's handler
        // sees, what that key must leave.
        auto verify = [&] {
            if (h.state.*b.reading != expected && ++mismatches <= 5)
                ADD_FAILURE() << b.control << ": " << h.state.*b.reading << ", not " << expected << ", before \""
                              << box.text().substr(0, 60) << "\"";
        };
        auto check = [&] {
            verify();
            if (const auto reading = core::toInt32(core::parseTypedNumber(box.text(), {}))) expected = *reading;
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
        EXPECT_EQ(mismatches, 0) << b.control;
    }
}

}  // namespace

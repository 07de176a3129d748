// A random walk through every form (fixed seed) in which, before every
// event, the screen as drawn so far, change by change, is compared with the
// screen drawn afresh from the same state: a form or control that changes
// without being drawn again, or a repaint that spills over what lies above
// it, shows as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "support/forms_walk.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace {

using toolkit::FormId;

constexpr size_t kEvents = 20'000;

TEST(IncrementalDrawing, AgreesWithAFreshDrawingThroughEveryForm) {
    testing_support::ScopedTempDir dir;
    walk::seedFiles();

    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> byte(0, 255);
    size_t before = 0;
    walk::Program* current = nullptr;
    std::set<FormId> reached;  // forms that had the focus (a box: none)
    std::string firstDifference;
    const walk::ByteSource bytes = [&]() -> std::optional<uint8_t> {
        if (before + current->source.delivered() >= kEvents || !firstDifference.empty()) return std::nullopt;
        return static_cast<uint8_t>(byte(random));
    };
    while (before < kEvents && firstDifference.empty()) {
        walk::Program program(bytes);
        current = &program;
        program.source.beforeEach([&] {
            if (!firstDifference.empty()) return;
            if (const toolkit::Form* f = program.tk.activeForm()) reached.insert(f->id());
            const std::string differs = testing_support::freshDrawingDiffers(program.tk, program.screen);
            if (!differs.empty())
                firstDifference = "before event " + std::to_string(before + program.source.delivered()) + ": " + differs;
        });
        program.run();
        before += program.source.delivered();
        current = nullptr;
    }
    EXPECT_EQ(firstDifference, "");
    const std::set<FormId> everyForm = {FormId::MainMenu,   FormId::Expenses,     FormId::Mileage, FormId::Statistics, FormId::FileManager,
                                        FormId::Calculator, FormId::ManualViewer, FormId::About,   FormId{}};
    EXPECT_TRUE(std::includes(reached.begin(), reached.end(), everyForm.begin(), everyForm.end()))
        << ::testing::PrintToString(reached);
}

}  // namespace

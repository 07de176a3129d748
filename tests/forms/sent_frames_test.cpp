// A random walk through every form (fixed seed) in which, before every
// event, the bytes the frame writer sends for the screen as drawn are
// replayed on a model of the terminal, and what it shows is compared with
// a fresh terminal that was sent the whole screen at once: a difference
// the writer failed to send, or one it sent wrongly, shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "support/caps_of.h"
#include "support/forms_walk.h"
#include "support/temp_dir.h"
#include "support/vt_screen.h"
#include "terminal/frame_writer.h"

namespace {

using toolkit::FormId;

constexpr size_t kEvents = 20'000;

using testing_support::VtScreen;

// The same glyph in the same colours and attributes; of a blank, only
// what shows of it.
bool looksSame(const VtScreen::Cell& a, const VtScreen::Cell& b) {
    if (a.ch != b.ch || a.bg != b.bg || a.reverse != b.reverse || a.underline != b.underline) return false;
    return (a.ch == U' ' && !a.reverse) || (a.fg == b.fg && a.bold == b.bold);
}

// Where the two terminals first differ, or nothing.
std::string difference(const VtScreen& sent, const VtScreen& fresh) {
    for (int r = 0; r < toolkit::kRows; ++r)
        for (int c = 0; c < toolkit::kCols; ++c)
            if (!looksSame(sent.at(r, c), fresh.at(r, c)))
                return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") shows '" + sent.glyph(r, c) +
                       "', sent whole '" + fresh.glyph(r, c) + "'";
    if (sent.cursorVisible() != fresh.cursorVisible() ||
        (fresh.cursorVisible() && (sent.row() != fresh.row() || sent.col() != fresh.col())))
        return "the cursor differs";
    return {};
}

TEST(SentFrames, ShowWhatAWholeFrameShowsThroughEveryForm) {
    testing_support::ScopedTempDir dir;
    walk::seedFiles();
    const terminal::TerminalCaps caps = testing_support::capsOf("xterm-256color");
    const terminal::GlyphTable glyphs = terminal::makeGlyphTable(false);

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
        terminal::FrameWriter writer(caps, glyphs);
        VtScreen terminal(toolkit::kRows, toolkit::kCols);
        program.source.beforeEach([&] {
            if (!firstDifference.empty()) return;
            if (const toolkit::Form* f = program.tk.activeForm()) reached.insert(f->id());
            std::string out;
            writer.frame(program.screen, out);
            terminal.feed(out);
            std::string whole;
            terminal::FrameWriter(caps, glyphs).frame(program.screen, whole);
            VtScreen fresh(toolkit::kRows, toolkit::kCols);
            fresh.feed(whole);
            const std::string differs = difference(terminal, fresh);
            if (!differs.empty())
                firstDifference = "before event " + std::to_string(before + program.source.delivered()) + ": " + differs;
        });
        program.run();
        before += program.source.delivered();
        current = nullptr;
    }
    EXPECT_EQ(firstDifference, "");
    const std::set<FormId> everyForm = {FormId::MainMenu,   FormId::Expenses,     FormId::Mileage, FormId::Statistics,
                                        FormId::FileManager, FormId::Calculator, FormId::ManualViewer, FormId::About, FormId::Trips,
                                        FormId{}};
    EXPECT_TRUE(std::includes(reached.begin(), reached.end(), everyForm.begin(), everyForm.end()))
        << ::testing::PrintToString(reached);
}

}  // namespace

// Inner loops: the number parse, the picture formatter, the drawing of the
// whole scene with five forms open, the same after a key typed into a text
// box on top of them, the terminal flush of a one-cell change, and reading a
// busy year's history of saves.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "core/history/history.h"
#include "core/numbers/numbers.h"
#include "core/numbers/picture.h"
#include "forms/env.h"
#include "terminal/caps.h"
#include "terminal/frame_writer.h"
#include "toolkit/desktop.h"

namespace {

using toolkit::FormId;

void BM_LeadingNumberParse(benchmark::State& state) {
    const char* inputs[] = {"1234.56", " 1 234 567 ", "-12.5E+3abc", "&HFF", "1,000"};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(core::parseLeadingNumber(inputs[i++ % 5]));
}
BENCHMARK(BM_LeadingNumberParse);

void BM_PictureFormat(benchmark::State& state) {
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::formatPicture(v, "$###,###,##0.00"));
        v += 1234567;
    }
}
BENCHMARK(BM_PictureFormat);

struct NoInput : toolkit::EventSource {
    toolkit::InputEvent next(const toolkit::Screen&) override { throw toolkit::EndOfInput(); }
};
struct NoBell : toolkit::Bell {
    void beep() override {}
};
struct NoPrinter : printing::Printer {
    bool ready() override { return false; }
    bool print(const printing::PrintJob&) override { return false; }
};

// Five forms open, the expenses form on top with the focus in its entry.
struct FiveForms {
    toolkit::Screen screen;
    NoInput input;
    NoBell bell;
    NoPrinter printer;
    toolkit::Desktop tk{screen, input};
    core::ProgramState s;
    forms::Env env{s, tk, bell, printer, core::Separators{}, [] { return std::time_t{1767268800}; }, core::systemFileOps()};

    FiveForms() {
        s.dataFile = "VEH.001";  // so the main menu's load touches no file
        s.vehicle = {"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
        forms::registerForms(env);
        for (FormId form : {FormId::MainMenu, FormId::Statistics, FormId::Calculator, FormId::About, FormId::Expenses})
            tk.show(form);
        tk.render();
    }
};

void BM_FullRedrawFiveForms(benchmark::State& state) {
    FiveForms five;
    for (auto _ : state) {
        five.tk.render();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRedrawFiveForms);

// A digit typed into the focused text box, then Backspace, each drawn.
void BM_RedrawTypedKey(benchmark::State& state) {
    FiveForms five;
    toolkit::Control* entry = five.tk.activeForm() ? five.tk.activeForm()->focused() : nullptr;
    if (!entry || entry->kind() != toolkit::Kind::TextBox) {
        state.SkipWithError("the top form has no text box with the focus");
        return;
    }
    bool digit = true;
    for (auto _ : state) {
        digit ? entry->buffer().insert('7') : entry->buffer().backspace();
        digit = !digit;
        five.tk.render();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawTypedKey);

// What the terminal is sent when one cell changes, as typing in a box does.
void BM_FlushOneCellChange(benchmark::State& state) {
    int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    terminal::TerminalCaps caps = terminal::TerminalCaps::load("xterm-256color", fd);
    close(fd);
    terminal::GlyphTable glyphs = terminal::makeGlyphTable(true);
    terminal::FrameWriter writer(caps, glyphs);
    writer.resize(toolkit::kRows, toolkit::kCols);
    toolkit::Screen screen;
    screen.fill(0, 0, toolkit::kRows, toolkit::kCols, 0xB2, 8, 1);
    screen.setCursor(10, 20);
    std::string out;
    writer.frame(screen, out);
    uint8_t digit = '0';
    for (auto _ : state) {
        out.clear();
        screen.put(10, 20, digit, 15, 1);
        digit = digit == '9' ? '0' : digit + 1;
        writer.frame(screen, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_FlushOneCellChange);

// A year of saves, six a day: 2,190 lines, read back whole.
void BM_ReadHistoryYear(benchmark::State& state) {
    char dir[] = "/tmp/pxm-bench-history-XXXXXX";
    if (!::mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string file = std::string(dir) + "/history.csv";
    core::VehicleRecord before{"Van, blue", 1234, 56, 789, 4500, 1200, 35200, 5700};
    std::string text = core::csvLine(core::historyHeader());
    for (int i = 0; i < 2190; ++i) {
        core::VehicleRecord after = before;
        after.fuelTotal += 25;
        after.businessMiles += 40;
        after.odometer += 60;
        text += core::csvLine(*core::changeRow(i % 2 ? core::HistoryEvent::Expenses : core::HistoryEvent::Mileage,
                                               "VEH.001", before, after, 1772888709 + i * 14400));
        before = after;
    }
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) benchmark::DoNotOptimize(core::readHistory(file));
    state.counters["bytes"] = static_cast<double>(text.size());
    ::unlink(file.c_str());
    ::rmdir(dir);
}
BENCHMARK(BM_ReadHistoryYear)->Unit(benchmark::kMicrosecond);

}  // namespace

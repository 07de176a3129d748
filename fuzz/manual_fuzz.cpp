// Any bytes as instruct.doc. The lines the viewer reads on demand equal the
// whole text shaped at once (a byte-order mark dropped, code page 437, split
// at CRs or, with none, at LFs), in every order they are asked for; their
// cells blank each tab to the next multiple of 8, and its stretches of cells
// in one pass join to the same; the print job is each line with CR LF; the
// viewer loads the manual, shows it, scrolls through it and prints it
// without a crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/manual/manual_text.h"
#include "forms/manual_viewer.h"
#include "support/forms_walk.h"
#include "support/manual_model.h"

namespace {

using toolkit::FormId;

void require(bool condition) {
    if (!condition) std::abort();
}

void checkLines(const core::ManualText& text, const std::vector<std::string>& model, bool fromTheEnd) {
    if (fromTheEnd) require(text.count() == model.size());
    std::string scratch;
    for (size_t k = 0; k < model.size(); ++k) {
        const size_t i = fromTheEnd ? model.size() - 1 - k : k;
        require(text.has(i));
        require(text.line(i) == model[i]);
        const std::string cells = manual_model::cells(model[i]);
        require(text.width(i) == cells.size());
        for (size_t from : {size_t{0}, size_t{3}, size_t{9}})
            require(text.cells(i, from, 20, scratch) == cells.substr(std::min(from, cells.size()), 20));
    }
    require(!text.has(model.size()));
    require(text.count() == model.size());
}

// The stretches of one pass from line `first` on join to each line's cells.
void checkRuns(const core::ManualText& text, const std::vector<std::string>& model, size_t first) {
    std::vector<std::string> joined(model.size());
    text.forEachRun(first, SIZE_MAX, [&](const core::CellRun& run) {
        require(run.line >= first && run.line < model.size() && run.column == joined[run.line].size());
        joined[run.line] += run.cells;
        // Only the stretch that ends a line says so.
        require(!run.ends || joined[run.line].size() == manual_model::cells(model[run.line]).size());
        return true;
    });
    for (size_t i = first; i < model.size(); ++i) require(joined[i] == manual_model::cells(model[i]));
}

void checkText(std::string_view bytes) {
    const std::vector<std::string> model = manual_model::lines(bytes);
    // Blocks of a few bytes put a block boundary inside every line end and
    // character; read from the end, each line is found again from its index mark.
    const std::pair<size_t, bool> ways[] = {
        {core::ManualText::kBlock, false}, {core::ManualText::kBlock, true}, {1, false}, {5, false}};
    for (const auto& [block, fromTheEnd] : ways) {
        const core::ManualText text(core::bytesInMemory(std::string(bytes)), block);
        checkLines(text, model, fromTheEnd);
        checkRuns(text, model, fromTheEnd ? model.size() / 2 : 0);
        std::string job;
        for (size_t i = 0; i + 1 < model.size(); ++i) job += model[i] + "\r\n";
        require(core::printJob(text) == job);
    }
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
    forms::Env env{state, tk, bell, printer, core::Separators{}, [] { return std::time_t{1772884800}; }, core::systemFileOps()};
    forms::registerForms(env);
    try {
        forms::openManual(env);
        if (!bytes.empty()) {
            const toolkit::TextBuffer& shown = tk.form(FormId::ManualViewer).control("manualText").buffer();
            require(shown.lineCount() == manual_model::lines(bytes).size());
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

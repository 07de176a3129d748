#pragma once
// A walk through the whole program without a terminal: every form
// registered, a fake printer, a fixed date, and input decided byte by byte
// (each byte picks the kind of the next key, click, wheel notch or resize,
// following bytes its details), so that a fuzzer's bytes and a seeded generator's bytes drive the
// same walk. Clicks aim at what the active form shows: its controls, its
// menu titles, the open drop-down's items, any cell of it.
// Used by the fuzz targets that drive forms and by the soak test; header
// only, as each fuzz target is a single source file.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_ops.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/state.h"
#include "forms/env.h"
#include "toolkit/desktop.h"
#include "toolkit/input.h"
#include "toolkit/menu_geometry.h"
#include "toolkit/screen.h"

namespace walk {

// The next byte of the walk, or nothing when the input is used up.
using ByteSource = std::function<std::optional<uint8_t>()>;

class ByteEvents : public toolkit::EventSource {
public:
    explicit ByteEvents(ByteSource bytes) : bytes_(std::move(bytes)) {}
    void watch(toolkit::Desktop& tk) { tk_ = &tk; }
    size_t delivered() const { return delivered_; }
    // Runs before every event is taken, on the screen as it is drawn then.
    void beforeEach(std::function<void()> check) { check_ = std::move(check); }

    // 25 rows, or 24 after an odd number of resizes.
    int rowsShown() const override { return rows_; }

    toolkit::InputEvent next(const toolkit::Screen&) override {
        if (check_) check_();
        toolkit::InputEvent e = decode(take());
        ++delivered_;
        return e;
    }

private:
    // Characters worth typing into the forms: number syntax, the file
    // manager's letters, the calculator's keys.
    static constexpr std::string_view kUseful = "+-*/=.,Ee%LlAaDdXxCcNn 12345";
    // Access keys of the forms' menus and buttons.
    static constexpr std::string_view kAltLetters = "ceiafxpdlnos";

    uint8_t take() {
        std::optional<uint8_t> b = bytes_();
        if (!b) throw toolkit::EndOfInput();
        return *b;
    }

    toolkit::InputEvent decode(uint8_t b) {
        using toolkit::InputEvent;
        using toolkit::KeyCode;
        if (b < 60) return InputEvent::character(static_cast<uint8_t>('0' + b % 10));
        if (b < 90) return InputEvent::character(static_cast<uint8_t>(kUseful[b % kUseful.size()]));
        if (b < 100) return InputEvent::character(take());  // any byte, control codes included
        if (b < 140) return InputEvent::named(KeyCode::Enter);
        if (b < 150) return InputEvent::named(KeyCode::Escape);
        if (b < 160) return InputEvent::named(b & 1 ? KeyCode::BackTab : KeyCode::Tab);
        if (b < 170) return namedKey(take());
        if (b < 190) return InputEvent::altChar(static_cast<uint8_t>(kAltLetters[b % kAltLetters.size()]));
        if (b < 200) return b & 1 ? InputEvent::named(KeyCode::F4, true) : InputEvent::ctrlChar('w');
        if (b < 225) return clickControl(take());
        if (b < 235) return clickMenu(take());
        if (b == 255) return resize();
        const uint8_t row = take();
        const uint8_t col = take();
        if (b < 245) return clickInForm(row, col);
        if (b < 250) return wheelInForm(row, col, b & 1 ? 1 : -1);
        return InputEvent::click(row % toolkit::kRows, col % toolkit::kCols);
    }

    static toolkit::InputEvent namedKey(uint8_t b) {
        using toolkit::KeyCode;
        static constexpr KeyCode kKeys[] = {
            KeyCode::Up,    KeyCode::Down,     KeyCode::Left,   KeyCode::Right,     KeyCode::Home, KeyCode::End,
            KeyCode::PageUp, KeyCode::PageDown, KeyCode::Insert, KeyCode::Delete, KeyCode::Backspace,
            KeyCode::F1,    KeyCode::F2,       KeyCode::F3,     KeyCode::F4,        KeyCode::F5,   KeyCode::F6,
            KeyCode::F7,    KeyCode::F8,       KeyCode::F9,     KeyCode::F10,       KeyCode::F11,  KeyCode::F12,
        };
        constexpr size_t count = sizeof kKeys / sizeof kKeys[0];
        return toolkit::InputEvent::named(kKeys[b % count], b / count % 2 == 1, b / count % 4 >= 2, b / count % 8 >= 4);
    }

    toolkit::Form* active() const { return tk_ ? tk_->activeForm() : nullptr; }

    // The middle of one of the active form's visible controls.
    toolkit::InputEvent clickControl(uint8_t pick) {
        toolkit::Form* f = active();
        if (!f || f->controls().empty()) return toolkit::InputEvent::click(pick % toolkit::kRows, pick % toolkit::kCols);
        const toolkit::Control& c = f->controls()[pick % f->controls().size()];
        const toolkit::Rect r = f->controlRect(c);
        return toolkit::InputEvent::click(r.top + r.height / 2, r.left + r.width / 2);
    }

    // A title of the active form's menu bar or, while a drop-down is open,
    // one of its entries.
    toolkit::InputEvent clickMenu(uint8_t pick) {
        if (const toolkit::Desktop::MenuState* m = tk_ ? tk_->menuState() : nullptr; m && m->open) {
            const size_t entries = toolkit::menuEntries(*m->form, m->title).size();
            const toolkit::Rect r = toolkit::dropDownRect(*m->form, m->title);
            if (entries > 0 && pick % 2 == 0)
                return toolkit::InputEvent::click(r.top + 1 + static_cast<int>(pick / 2 % entries), r.left + 2);
        }
        toolkit::Form* f = active();
        if (!f || f->layout().menu.empty()) return toolkit::InputEvent::click(0, pick % toolkit::kCols);
        const int title = static_cast<int>(pick % f->layout().menu.size());
        return toolkit::InputEvent::click(f->menuRow(), toolkit::menuTitleColumn(*f, title) + 1);
    }

    toolkit::InputEvent clickInForm(uint8_t row, uint8_t col) {
        toolkit::Form* f = active();
        if (!f) return toolkit::InputEvent::click(row % toolkit::kRows, col % toolkit::kCols);
        const toolkit::Rect r = f->outer();
        return toolkit::InputEvent::click(r.top + row % r.height, r.left + col % r.width);
    }

    // The terminal made 24 rows high, or 25 again.
    toolkit::InputEvent resize() {
        rows_ = rows_ == toolkit::kRows ? toolkit::kRows - 1 : toolkit::kRows;
        return toolkit::InputEvent::resize();
    }

    toolkit::InputEvent wheelInForm(uint8_t row, uint8_t col, int notches) {
        toolkit::Form* f = active();
        const toolkit::Rect r = f ? f->outer() : toolkit::Rect{0, 0, toolkit::kRows, toolkit::kCols};
        return toolkit::InputEvent::wheel(r.top + row % r.height, r.left + col % r.width, notches);
    }

    ByteSource bytes_;
    toolkit::Desktop* tk_ = nullptr;
    std::function<void()> check_;
    size_t delivered_ = 0;
    int rows_ = toolkit::kRows;
};

class QuietBell : public toolkit::Bell {
public:
    void beep() override { ++count; }
    int count = 0;
};

// Takes every job; readiness follows the walk's own whim.
class SinkPrinter : public printing::Printer {
public:
    bool ready() override { return (++calls % 3) != 0; }
    bool print(const printing::PrintJob& job) override { return !job.text.empty(); }
    int calls = 0;
};

// One run of the program, from the main menu until it quits or the input
// is used up.
struct Program {
    enum class End { Quit, InputUsedUp, DataFileError };

    toolkit::Screen screen;
    ByteEvents source;
    toolkit::Desktop tk{screen, source};
    QuietBell bell;
    SinkPrinter printer;
    core::ProgramState state;
    forms::Env env;

    explicit Program(ByteSource bytes, const core::FileOps& files = core::systemFileOps())
        : source(std::move(bytes)),
          env{state, tk, bell, printer, core::Separators{}, [] { return std::time_t{1772884800}; }, files} {
        source.watch(tk);
        forms::registerForms(env);
    }

    End run() {
        try {
            tk.show(forms::FormId::MainMenu);
            tk.run();
            tk.render();
        } catch (const toolkit::InputStarved&) {
            return End::InputUsedUp;  // the input ran out inside a modal box
        } catch (const core::DataFileError&) {
            return End::DataFileError;  // the program would end with its report here
        }
        return tk.quitting() ? End::Quit : End::InputUsedUp;
    }
};

// ---- the data files around the walk ----

inline void putFile(const std::string& name, const std::string& content) {
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
}

inline std::optional<std::string> fileContent(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string content;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) content.append(chunk, got);
    std::fclose(f);
    return content;
}

inline std::vector<std::string> directoryNames() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(".")) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

// The current directory holds only the walk's start: an ordinary vehicle,
// one with totals at the edge of the 32-bit range, one stored in typed
// form, slots 4 and 5 empty, and a short manual.
inline void seedFiles() {
    for (const std::string& name : directoryNames()) ::unlink(name.c_str());
    putFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    putFile("VEH.002", "\"Edge\",2147483000,-2147483000,2147483647,2147480000,-2147480000,2147483000,2147483000\r\n");
    putFile("VEH.003", "\"Typed\",1234.56,.25,-.5,1.234568E+07,0,1.234568E+07,1.234568E+07\r\n");
    putFile("instruct.doc", "PXM\r\n\r\nKeys:\r\n1 to 5 on the main menu.\r\nA long line " + std::string(120, '=') +
                                "\r\n\x1b[2J\a\r\n");
}

// A directory of its own for the walk, made the current directory once and
// removed with its files when the process exits.
inline void enterWorkDirectory(const char* tag) {
    static std::string path;
    if (!path.empty()) return;
    path = std::string("/tmp/pxm-") + tag + "-XXXXXX";
    if (!::mkdtemp(path.data()) || ::chdir(path.c_str()) != 0) std::abort();
    std::atexit([] {
        for (const std::string& name : directoryNames()) ::unlink(name.c_str());
        if (::chdir("/") == 0) ::rmdir(path.c_str());
    });
}

// What is wrong with the data files now: a VEH file that holds data but
// does not read back, or a temporary file left behind by a save. Empty when
// all is well. (A file of length 0 is an empty slot: the probe that made it
// was cut short by the end of the input in its message box.)
inline std::vector<std::string> dataFileProblems() {
    std::vector<std::string> problems;
    for (int slot = 1; slot <= core::kSlotCount; ++slot) {
        const std::string file = core::slotFileName(slot);
        const std::optional<std::string> content = fileContent(file);
        if (!content || content->empty()) continue;
        try {
            core::VehicleRecord record;
            core::readRecord(file, record);
        } catch (const core::DataFileError& e) {
            problems.push_back(file + " does not read back: " + e.failure());
        }
    }
    for (const std::string& name : directoryNames())
        if (name.rfind(".VEH.", 0) == 0) problems.push_back("left behind: " + name);
    return problems;
}

// Watches every save as it replaces a vehicle's file: the same vehicle saved
// again may change each money total by one amount that fits 32 bits, its
// business and personal miles likewise, and its odometer and total miles
// only by the miles added (so a total that wrapped around shows up); a save
// never replaces another vehicle's file.
class SaveWatch {
public:
    SaveWatch() : ops_(watching()) {}
    // The file operations that watch: what the walk's programs save through.
    const core::FileOps& ops() const { return ops_; }
    std::vector<std::string> violations;
    int saves = 0;

private:
    core::FileOps watching() {
        core::FileOps ops = core::systemFileOps();
        ops.rename = [this, real = ops.rename](const char* from, const char* to) {
            check(from, to);
            return real(from, to);
        };
        return ops;
    }

    static std::optional<core::VehicleRecord> record(const std::string& file) {
        try {
            core::VehicleRecord r;
            core::readRecord(file, r);
            return r;
        } catch (const core::DataFileError&) {
            return std::nullopt;
        }
    }

    void check(const std::string& from, const std::string& to) {
        ++saves;
        const std::optional<std::string> oldBytes = fileContent(to);
        if (!oldBytes) return;  // a new vehicle in an empty slot
        const auto before = record(to);
        const auto after = record(from);
        if (!before || !after) return;
        if (before->name != after->name) {
            violations.push_back("a save of \"" + after->name + "\" replaced \"" + before->name + "\" in " + to);
            return;
        }
        // A file in typed form holds values the program rounded differently in memory.
        if (core::recordLine(*before) != *oldBytes) return;
        const auto delta = [&](int32_t core::VehicleRecord::*field) {
            return int64_t{(*after).*field} - int64_t{(*before).*field};
        };
        const auto fits = [](int64_t v) {
            return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        };
        using R = core::VehicleRecord;
        for (auto field : {&R::fuelTotal, &R::maintenanceTotal, &R::miscTotal, &R::businessMiles, &R::personalMiles})
            if (!fits(delta(field))) violations.push_back("a total moved by more than one amount in " + to);
        const int64_t added = delta(&R::businessMiles) + delta(&R::personalMiles);
        if (delta(&R::totalMiles) != added || delta(&R::odometer) != added)
            violations.push_back("miles do not add up in " + to + ": total " + std::to_string(delta(&R::totalMiles)) +
                                 ", odometer " + std::to_string(delta(&R::odometer)) + ", added " +
                                 std::to_string(added));
    }

    core::FileOps ops_;
};

}  // namespace walk

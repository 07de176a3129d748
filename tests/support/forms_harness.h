#pragma once
// Every form of the program, headless, in a fresh temporary directory, with
// a fake printer, a clock that stands still and the file operations a test
// may replace.
#include <ctime>
#include <string>
#include <vector>

#include "core/vehicles/state.h"
#include "forms/env.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace testing_support {

using toolkit::FormId;

// 2026-03-07 12:00 UTC.
inline constexpr std::time_t kPinnedTime = 1772884800;

class FakePrinter : public printing::Printer {
public:
    bool ready() override { ++readyCalls; return isReady; }
    bool print(const printing::PrintJob& job) override {
        if (!acceptsJobs) return false;
        jobs.push_back(job);
        return true;
    }
    bool isReady = true;
    bool acceptsJobs = true;
    int readyCalls = 0;
    std::vector<printing::PrintJob> jobs;
};

struct FormsHarness : Headless {
    ScopedTempDir dir;
    core::ProgramState state;
    FakePrinter printer;
    // What the forms' clock says: 2026-03-07 12:00 UTC unless a test moves it.
    std::time_t now = kPinnedTime;
    // The system calls of every save; a test replaces one to make it fail.
    core::FileOps files = core::systemFileOps();
    forms::Env env{state, tk, bell, printer, core::Separators{}, [this] { return now; }, files};

    FormsHarness() { forms::registerForms(env); }

    // The main menu as start-up leaves it (its Load may ask for keys first).
    void startMainMenu() { tk.show(FormId::MainMenu); }
    std::string caption(FormId form, const std::string& control, int index = -1) {
        return tk.form(form).control(control, index).caption();
    }
    std::string text(FormId form, const std::string& control) {
        return tk.form(form).control(control).text();
    }
    std::string focusedControl() {
        toolkit::Form* f = tk.activeForm();
        return f && f->focused() ? f->focused()->name() : std::string();
    }
    // `form` shown with `vehicle` current, stored in `file` as pxm last read it.
    void showWith(FormId form, const std::string& file, const core::VehicleRecord& vehicle);
    // Clicks the middle of a control of a shown form.
    FormsHarness& clickControl(FormId form, const std::string& control, int index = -1);
};

}  // namespace testing_support

// pxm: a year's running costs and mileage of up to five vehicles, in a
// full-screen text terminal. Works on the data files of the data directory
// (-d, $PXM_DATA_DIR, else the current one); --summary, --export and
// --history print their figures instead.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <span>

#include "app/command_line.h"
#include "app/exit_status.h"

#include "core/history/adopt.h"
#include "core/numbers/locale.h"
#include "core/vehicles/data_dir_lock.h"
#include "core/vehicles/splash.h"
#include "core/vehicles/state.h"
#include "forms/env.h"
#include "printing/printer.h"
#include "terminal/backend.h"
#include "toolkit/desktop.h"
#include "toolkit/screen.h"
#include "toolkit/text_screen_adapter.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Settled before anything else: --help needs no terminal, and a bad
    // data directory is told on a screen still as it was.
    const std::span<const char* const> words(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
    if (const std::optional<int> status = app::settleCommandLine(words, std::getenv("PXM_DATA_DIR"))) return *status;
    // A file-size limit must fail the save ("Disk full"), not kill the
    // program; a terminal or print server that hangs up fails the write.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    core::Separators separators = core::systemSeparators();
    const core::DataDirLock lock(".");
    if (!lock.mayRun()) return std::fprintf(stderr, "pxm: %s\n", lock.refusal().c_str()), app::kFailure;
    // Vehicles stored before their slot had a history line, taken in once.
    core::adoptVehicles("", std::time(nullptr));
    std::unique_ptr<printing::Printer> printer = printing::makeSystemPrinter();
    std::unique_ptr<terminal::Backend> terminal;
    try {
        terminal = terminal::Backend::open();
    } catch (...) {
        return app::reportFailure(std::current_exception(), stderr);
    }

    toolkit::Screen screen;
    toolkit::Desktop toolkit(screen, *terminal);
    core::ProgramState state;
    forms::Env env{state, toolkit, *terminal, *printer, separators, [] { return std::time(nullptr); }, core::systemFileOps()};
    forms::registerForms(env);

    try {
        toolkit::TextScreenAdapter textScreen(screen, *terminal);
        core::startUp(textScreen, state, [&] { toolkit.show("Pxm1"); });
        toolkit.run();
    } catch (...) {
        // Told once the terminal is given back; what was not confirmed stays unsaved.
        terminal->restore();
        return app::reportFailure(std::current_exception(), stderr);
    }
    terminal->restore();
    return app::kDone;
}

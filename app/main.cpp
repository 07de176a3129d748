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
#include <new>
#include <span>
#include <utility>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/outputs/circumstances.h"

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

namespace {

// Memory held back from the start and given up when memory runs out, so
// that the failure can still be thrown and told.
char* reserve = nullptr;

void giveUpReserve() {
    std::free(reserve);
    reserve = nullptr;
    std::set_new_handler(nullptr);
}

int run(int argc, char** argv) {
    // Settled before anything else: --help needs no terminal, and a bad
    // data directory is told on a screen still as it was.
    const std::span<const char* const> words(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
    if (const std::optional<int> status = app::settleCommandLine(words, std::getenv("PXM_DATA_DIR"))) return *status;
    // A terminal or print server that hangs up fails the write.
    std::signal(SIGPIPE, SIG_IGN);

    // The reminders' today, when $PXM_TODAY pins it; a value that is no date is refused.
    std::optional<core::CalendarDate> pinnedDay;
    if (const char* pinned = std::getenv("PXM_TODAY"); pinned && *pinned) {
        pinnedDay = app::outputs::reminderToday();
        if (!pinnedDay) return app::kFailure;
    }
    core::Separators separators = core::systemSeparators();
    const core::DataDirLock lock(".");
    if (!lock.mayRun()) return std::fprintf(stderr, "pxm: %s\n", lock.refusal().c_str()), app::kFailure;
    // What is mended here is told on standard error, and again on the
    // screen, where standard error shows only once the program has ended.
    app::StartNotes notes;
    if (!app::mendHalfDoneClose(lock, &notes)) return app::kFailure;
    // A trip a kill left unbooked first: what follows is written after it.
    app::settleInterruptedTrip(lock, &notes);
    // A vehicle's deletion cut short before its history line, then the
    // reminders one left behind, before anything is added.
    app::finishCutShortDeletions(lock, &notes);
    app::dropLeftoverReminders(lock, &notes);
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
    forms::Env env{state,     toolkit, *terminal, *printer, separators, [] { return std::time(nullptr); },
                   core::systemFileOps(), pinnedDay, std::move(notes)};
    forms::registerForms(env);

    try {
        toolkit::TextScreenAdapter textScreen(screen, *terminal);
        core::startUp(textScreen, [&] { toolkit.show(forms::FormId::MainMenu); });
        toolkit.run();
    } catch (...) {
        // Told once the terminal is given back; what was not confirmed stays unsaved.
        terminal->restore();
        return app::reportFailure(std::current_exception(), stderr);
    }
    terminal->restore();
    return app::kDone;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // A file-size limit must fail the write ("File too large"), in every
    // mode, not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Not by new, whose failure is itself an exception to be allocated.
    reserve = static_cast<char*>(std::malloc(1 << 16));
    if (!reserve) return std::fputs("pxm: out of memory\n", stderr), app::kFailure;
    std::set_new_handler(giveUpReserve);
    try {
        return run(argc, argv);
    } catch (...) {
        // Memory run out outside the screen, which tells its own.
        return app::reportFailure(std::current_exception(), stderr);
    }
}

#include "app/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/options.h"
#include "core/files/file_failure.h"
#include "core/history/close_journal.h"
#include "core/history/vehicle_deletion.h"
#include "core/reminders/leftover_reminders.h"
#include "core/reminders/reminders_file.h"
#include "core/text/terminal_text.h"
#include "core/trips/trip_save.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_lock.h"

namespace app {

namespace {

// Writes `text` to standard output; false with a message when it cannot be
// written whole (a closed pipe, a full disk).
bool say(const std::string& text) {
    // Standard output may be buffered, so fputs can succeed and the error appear at the flush;
    // both must pass before the text counts as written.
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return true;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return false;
}

// One line of what a start did, on standard error and kept in `notes`.
void tell(const std::string& line, StartNotes* notes) {
    std::fprintf(stderr, "pxm: %s\n", line.c_str());
    if (notes) notes->push_back(line);
}

bool journalThere() {
    struct stat info {};
    return ::lstat(core::kCloseJournalName, &info) == 0;
}

// A close of a year that a kill cut short here mended first, under the
// lock; false, told, when the lock is held or the mending failed.
bool closeMendedFirst() {
    if (!journalThere()) return true;
    const core::DataDirLock lock(".");
    if (!lock.mayRun()) {
        std::fprintf(stderr, "pxm: %s\n", lock.refusal().c_str());
        return false;
    }
    return mendHalfDoneClose(lock);
}

// The output given under the data directory's lock, once a half-done
// close is mended (or, for one that tells what such a close left, tried).
bool runLocked(const Options& o) {
    const core::DataDirLock lock(".");
    if (!lock.mayRun()) {
        std::fprintf(stderr, "pxm: %s\n", lock.refusal().c_str());
        return false;
    }
    const bool asIs = o.output->output.lock == Lock::HeldAsIs;
    if (!mendHalfDoneClose(lock) && !asIs) return false;
    // What only tells the files as it finds them (--verify) leaves them so.
    if (!asIs) {
        finishCutShortDeletions(lock);
        dropLeftoverReminders(lock);
    }
    return o.output->output.run(o);
}

// The output given, in the data directory now current, under its lock as
// its row says; what it printed flushed.
bool runOutput(const Options& o) {
    const OutputRow& output = o.output->output;
    if (output.lock == Lock::ToMend && !closeMendedFirst()) return false;
    const bool done = output.lock == Lock::ToMend ? output.run(o) : runLocked(o);
    if (std::cout.flush()) return done;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

bool mendHalfDoneClose(const core::DataDirLock& lock, StartNotes* notes) {
    if (!lock.held()) {
        if (!journalThere()) return true;
        tell("a close of a year is incomplete here; the next pxm to start here with the files writable mends it",
             notes);
        return false;
    }
    const core::Mending mending = core::mendHalfDoneClose("");
    if (!mending.message.empty()) tell(mending.message, notes);
    return mending.usable;
}

void settleInterruptedTrip(const core::DataDirLock& lock, StartNotes* notes) {
    if (!lock.held()) return;
    try {
        if (const std::optional<std::string> told = core::settleInterruptedTrip("")) tell(core::terminalSafe(*told), notes);
    } catch (const core::DataFileError& e) {
        tell("a trip cut short by an interruption is not booked yet: " + e.failure() + ": " +
                 core::terminalSafe(e.file()),
             notes);
    }
}

void finishCutShortDeletions(const core::DataDirLock& lock, StartNotes* notes) {
    if (!lock.held()) return;
    try {
        for (const std::string& told : core::finishCutShortDeletions("", std::time(nullptr))) tell(told, notes);
    } catch (const core::DataFileError& e) {
        tell("the history line of a deletion cut short is not written yet: " + e.failure() + ": " +
                 core::terminalSafe(e.file()),
             notes);
    }
}

void dropLeftoverReminders(const core::DataDirLock& lock, StartNotes* notes) {
    if (!lock.held() || core::closedYearOf(".")) return;
    std::vector<int> slots;
    try {
        slots = core::leftoverSlots("");
    } catch (const core::DataFileError&) {
        return;  // told where the reminders are used: --due, the Reminders window
    } catch (const core::ReminderFileError&) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    for (int slot : slots) {
        try {
            const std::size_t count = core::deleteLeftoverRemindersOf("", slot, core::localDate(now), now);
            tell("slot " + std::to_string(slot) + " holds no vehicle: its " + std::to_string(count) + " reminder" +
                     (count == 1 ? "" : "s") + " deleted (services.csv records " + (count == 1 ? "it" : "them") + ")",
                 notes);
        } catch (const core::DataFileError& e) {
            tell("the reminders of slot " + std::to_string(slot) + ", which holds no vehicle, are not deleted yet: " +
                     e.failure() + ": " + core::terminalSafe(e.file()),
                 notes);
        } catch (const core::ReminderFileError&) {
            return;
        }
    }
}

std::optional<int> settleCommandLine(std::span<const char* const> words, const char* dataDirEnvironment) {
    const ParsedCommandLine line = parseCommandLine(words);
    if (line.options.help) return statusOf(say(usageText()));
    if (line.options.version) return statusOf(say(versionText()));
    if (!line.error.empty()) {
        std::fprintf(stderr, "pxm: %s\nTry 'pxm --help' for more information.\n", line.error.c_str());
        return kUsageError;
    }
    if (const std::optional<std::string> dir = dataDirectory(line.options, dataDirEnvironment)) {
        const std::string failure = enterDataDirectory(*dir);
        if (!failure.empty()) {
            std::fprintf(stderr, "pxm: %s\n", failure.c_str());
            return kFailure;
        }
    }
    if (line.options.output != nullptr) return statusOf(runOutput(line.options));
    return std::nullopt;
}

}  // namespace app

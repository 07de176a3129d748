#include "app/command_line.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/commands.h"
#include "app/exit_status.h"
#include "app/options.h"
#include "app/reminder_commands.h"
#include "app/trip_commands.h"
#include "core/history/close_journal.h"
#include "core/history/close_year.h"
#include "core/history/report.h"
#include "core/history/verify.h"
#include "core/reminders/dates.h"
#include "core/reminders/leftover_reminders.h"
#include "core/reminders/reminders_file.h"
#include "core/reminders/services_verify.h"
#include "core/text/terminal_text.h"
#include "core/files/file_failure.h"
#include "core/trips/mileage_log.h"
#include "core/trips/trip_save.h"
#include "core/trips/trips_file.h"
#include "core/trips/trips_listing.h"
#include "core/trips/trips_verify.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_lock.h"

namespace app {

namespace {

// Writes `text` to standard output; false with a message when it cannot be
// written whole (a closed pipe, a full disk).
bool say(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return true;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return false;
}

core::CalendarDate today() { return core::localDate(std::time(nullptr)); }

bool journalThere() {
    struct stat info {};
    return ::lstat(core::kCloseJournalName, &info) == 0;
}

// The close, its report written once it is done: a report that cannot be
// written leaves the close as done, and says so.
bool closeYear(int year) {
    std::ostringstream report;
    const std::vector<core::YearLog> logs = {{core::kTripsFileName, &core::tripsLineFormat(), core::kTripRecorded}};
    if (!core::closeYear("", year, today(), std::time(nullptr), report, std::cerr, core::systemFileOps(), logs))
        return false;
    if (std::fputs(report.str().c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        std::fprintf(stderr, "pxm: %d is closed, but this report of it could not be written: %s\n", year,
                     std::strerror(errno));
    return true;
}

// --verify, --report, --close-year, the changes of reminders and the trips
// recorded, under the data directory's lock.
bool lockedOutput(const Options& o) {
    const core::DataDirLock lock(".");
    if (!lock.mayRun()) {
        std::fprintf(stderr, "pxm: %s\n", lock.refusal().c_str());
        return false;
    }
    // --verify goes on to tell what is left of a close that could not be mended.
    if (!mendHalfDoneClose(lock) && o.output != Options::Output::Verify) return false;
    // --verify only reads: it tells the files as it finds them.
    if (o.output != Options::Output::Verify) dropLeftoverReminders(lock);
    switch (o.output) {
        case Options::Output::Verify: {
            const bool history = core::printVerify("", std::cout, std::cerr, o.anchor);
            const bool services = core::printServicesCheck("", std::cout, std::cerr);
            return core::printTripsVerify("", std::cout, std::cerr) && services && history;
        }
        case Options::Output::AddReminder:
        case Options::Output::Done: {
            const std::optional<core::CalendarDate> day = reminderToday();
            if (!day) return false;
            if (o.output == Options::Output::AddReminder)
                return addReminderCommand("", o.reminder, *day, std::cout, std::cerr);
            return doneCommand("", o.reminder, *day, std::time(nullptr), std::cout, std::cerr);
        }
        case Options::Output::Report: {
            core::ReportStyle style;
            if (!::isatty(STDOUT_FILENO)) style.layout = core::ReportLayout::Csv;
            else if (o.csv) style.layout = core::ReportLayout::CsvOnTerminal;
            style.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
            return core::printReport("", o.slot, style, today(), std::cout, std::cerr);
        }
        case Options::Output::CloseYear:
            return closeYear(o.year);
        case Options::Output::AddTrip:
            return addTrip(o, std::time(nullptr), std::cout, std::cerr);
        case Options::Output::CorrectTrip:
            return correctTrip(o, std::time(nullptr), std::cout, std::cerr);
        default:
            throw std::logic_error("no such output");
    }
}

// The outputs that take the data directory's lock only to mend a half-done
// close first.
bool takesNoLock(Options::Output output) {
    using Output = Options::Output;
    return output == Output::Summary || output == Output::Export || output == Output::History ||
           output == Output::Due || output == Output::Trips || output == Output::MileageLog;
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

// A listing goes to a terminal as a table (CSV with --csv), elsewhere as CSV.
HistoryLayout historyLayout(bool csv) {
    if (!::isatty(STDOUT_FILENO)) return HistoryLayout::Csv;
    return csv ? HistoryLayout::CsvOnTerminal : HistoryLayout::Table;
}

core::TripsLayout tripsLayout(bool csv) {
    if (!::isatty(STDOUT_FILENO)) return core::TripsLayout::Csv;
    return csv ? core::TripsLayout::CsvOnTerminal : core::TripsLayout::Table;
}

// What is due goes as lines, or with --csv as CSV.
DueLayout dueLayout(bool csv) {
    if (!csv) return DueLayout::Lines;
    return ::isatty(STDOUT_FILENO) ? DueLayout::CsvOnTerminal : DueLayout::Csv;
}

// The output `o` asks for, from the data directory now current.
bool runOutput(const Options& o) {
    switch (o.output) {
        case Options::Output::Summary:
            return printSummary("", o.slot.value_or(1), today(), std::cout, std::cerr);
        case Options::Output::Export:
            return printExport("", std::cout, std::cerr);
        case Options::Output::History:
            return printHistory("", o.slot, historyLayout(o.csv), std::cout, std::cerr);
        case Options::Output::Trips:
            return core::printTrips("", o.slot, tripsLayout(o.csv), std::cout, std::cerr);
        case Options::Output::MileageLog:
            return core::printMileageLog("", o.slot.value_or(1), today(), std::cout, std::cerr);
        case Options::Output::Due: {
            const std::optional<core::CalendarDate> day = reminderToday();
            return day && printDue("", o.all, dueLayout(o.csv), *day, std::cout, std::cerr);
        }
        default:
            return lockedOutput(o);
    }
}

// The figures printed instead of taking the screen, from the data
// directory now current.
bool printOutput(const Options& o) {
    if (takesNoLock(o.output) && !closeMendedFirst()) return false;
    const bool done = runOutput(o);
    if (std::cout.flush()) return done;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

bool mendHalfDoneClose(const core::DataDirLock& lock) {
    if (!lock.held()) {
        if (!journalThere()) return true;
        std::fprintf(stderr, "pxm: a close of a year is incomplete here; the next pxm to start here with the files "
                             "writable mends it\n");
        return false;
    }
    const core::Mending mending = core::mendHalfDoneClose("");
    if (!mending.message.empty()) std::fprintf(stderr, "pxm: %s\n", mending.message.c_str());
    return mending.usable;
}

void settleInterruptedTrip(const core::DataDirLock& lock) {
    if (!lock.held()) return;
    try {
        if (const std::optional<std::string> told = core::settleInterruptedTrip(""))
            std::fprintf(stderr, "pxm: %s\n", core::terminalSafe(*told).c_str());
    } catch (const core::DataFileError& e) {
        std::fprintf(stderr, "pxm: a trip cut short by an interruption is not booked yet: %s: %s\n",
                     e.failure().c_str(), core::terminalSafe(e.file()).c_str());
    }
}

void dropLeftoverReminders(const core::DataDirLock& lock) {
    if (!lock.held() || core::closedYearOf(".")) return;
    const std::time_t now = std::time(nullptr);
    try {
        for (const core::LeftoverReminders& left : core::deleteLeftoverReminders("", core::localDate(now), now))
            std::fprintf(stderr, "pxm: slot %d holds no vehicle: its %zu reminder%s deleted (services.csv records %s)\n",
                         left.slot, left.count, left.count == 1 ? "" : "s", left.count == 1 ? "it" : "them");
    } catch (const core::DataFileError& e) {
        std::fprintf(stderr, "pxm: the reminders of a slot without a vehicle are not deleted yet: %s: %s\n",
                     e.failure().c_str(), core::terminalSafe(e.file()).c_str());
    } catch (const core::ReminderFileError&) {
        // Told where the reminders are used: --due, the Reminders window.
    }
}

std::optional<core::CalendarDate> reminderToday() {
    const char* pinned = std::getenv("PXM_TODAY");
    const std::optional<core::CalendarDate> day = core::reminderToday(pinned, std::time(nullptr));
    if (!day) std::fprintf(stderr, "pxm: PXM_TODAY '%s' is no date (YYYY-MM-DD)\n", core::terminalSafe(pinned).c_str());
    return day;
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
    if (line.options.output != Options::Output::Screen) return statusOf(printOutput(line.options));
    return std::nullopt;
}

}  // namespace app

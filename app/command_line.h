#pragma once
// What the command line settles before the terminal is taken: the help and
// version texts, usage errors, the move into the data directory, and the
// figures printed instead of taking the screen.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/vehicles/data_dir_lock.h"

namespace app {

// What a start mended, or could not, one line each as told on standard
// error after "pxm: ". The screen program keeps them to show them again
// once its main menu is up; the outputs pass none.
using StartNotes = std::vector<std::string>;

// Mends a close of a year left half done in the data directory now current
// (core/history/close_journal.h), under `lock`, and tells on standard error
// what it did (kept in `notes` too, when given). False, told too, when the
// data files may not be used: the close could not be mended, or `lock` is
// not held by a pxm that may write the files.
bool mendHalfDoneClose(const core::DataDirLock& lock, StartNotes* notes = nullptr);

// Books a trip that a kill left recorded in trips.csv but not in its
// vehicle file or history (core/trips/trip_save.h), when `lock` is held,
// and tells on standard error what it did, or why it could not (the trip
// then waits for the next start or trip recorded); kept in `notes` too.
void settleInterruptedTrip(const core::DataDirLock& lock, StartNotes* notes = nullptr);

// Writes the history line of each vehicle deletion that a kill cut short
// before it (core/history/vehicle_deletion.h), when `lock` is held, and
// tells on standard error what it did, or why it could not (the line then
// waits for the next start); kept in `notes` too.
void finishCutShortDeletions(const core::DataDirLock& lock, StartNotes* notes = nullptr);

// Deletes the reminders of slots whose vehicle is gone (a kill between a
// vehicle's deletion and its reminders', or a file removed outside pxm),
// when `lock` is held outside a closed year, so that a vehicle added there
// later does not inherit them; tells on standard error what it did, or
// why it could not (they are then left for the next start); kept in
// `notes` too.
void dropLeftoverReminders(const core::DataDirLock& lock, StartNotes* notes = nullptr);

// Acts on the words after the program's name. Returns the exit status
// (exit_status.h) when the program ends here: done after --help or
// --version, a usage error (told on standard error with a hint), a failure
// when the data directory cannot be entered or the text cannot be written;
// after an output, done or a failure as it went. None when the program
// goes on, in the data directory. `dataDirEnvironment` is $PXM_DATA_DIR or
// null.
std::optional<int> settleCommandLine(std::span<const char* const> words, const char* dataDirEnvironment);

}  // namespace app

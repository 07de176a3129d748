#pragma once
// What makes closing a year all or nothing across a kill or a failure.
//
// Before it changes anything, a close writes its journal, `.close-year` in
// the data directory, naming the year. It then builds the archive in the
// hidden folder `.YYYY.closing` and each new live file (the vehicle files,
// the history and the trip log of the new year) as `.NAME.closing` beside
// the file it replaces; none of that is seen by anyone reading the data
// files. Then it notes "committed" in the journal, flushed: from there on
// the close is made, and what is left is renames that may be repeated.
// Last it renames the archive into place, each new file over its old one,
// and removes the journal.
//
// A close left half done (the program killed, the machine stopped, a
// failure that could not be undone) is mended by the next pxm that starts
// there and may write the files: before "committed" it is undone (the
// hidden files removed), after it finished (the renames done).
#include <optional>
#include <string>

#include "core/files/file_failure.h"
#include "core/files/file_ops.h"

namespace core {

inline constexpr const char* kCloseJournalName = ".close-year";

struct CloseJournal {
    int year = 0;  // 0: the journal names no year pxm could have written
    bool committed = false;
};

// The journal of `dataDir`; nothing when there is none. A journal that
// cannot be read is a DataFileError.
std::optional<CloseJournal> readCloseJournal(const std::string& dataDir);

// The hidden folder the archive of `year` is built in, and the name of the
// new file that is to replace `name` ("." + name + ".closing").
std::string archiveStagingName(int year);
std::string replacementName(const std::string& name);

// The names of a data directory that a close replaces: the vehicle files,
// the history and the trip log.
const std::string* replacedNames(std::size_t& count);

// Writes the journal of a close of `year` (flushed, with its directory
// entry), then later steps; "committed" is flushed before it returns.
// Failures are DataFileErrors.
void beginCloseJournal(const std::string& dataDir, int year, const FileOps& ops);
void noteCloseStep(const std::string& dataDir, const std::string& step, const FileOps& ops);

// Undoes the close the journal names (its hidden files removed, then the
// journal), or finishes it (the renames done, then the journal removed).
// The first failure ends it as a DataFileError; the journal then stays.
void undoClose(const std::string& dataDir, int year, const FileOps& ops);
void finishClose(const std::string& dataDir, int year, const FileOps& ops);

// Flushes the directory itself through `ops`: a close counts on each file
// it made or renamed being there after a crash. A failure is a
// DataFileError naming the directory.
void syncFolder(const std::string& directory, const FileOps& ops);

// How the close a start found half done was mended, in one line for the
// user ("" when there was none), and whether the data files may now be used.
struct Mending {
    bool usable = true;
    std::string message;
};

// Mends a half-done close of `dataDir` as above, and removes what a close
// cut short before the journal left behind. To be called under the data
// directory's lock, before anything else reads the data files.
Mending mendHalfDoneClose(const std::string& dataDir);

// A failure as a close tells it: its name as the other messages have it,
// but a read-only file system and the file-size limit named as such.
std::string closeFailureName(const DataFileError& e);

}  // namespace core

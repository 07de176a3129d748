// The journal of a close, and the undoing or finishing of a half-done one.
#include "core/history/close_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/files/safe_write.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// Leaves a close cut short at any moment with a state the next start can tell apart and mend. A
// close calls beginCloseJournal, stages its files, notes steps with noteCloseStep and ends in
// finishClose; a start calls mendHalfDoneClose, which reads the journal and picks finishClose or
// undoClose by whether "committed" is in it. The journal on disk is the one state these calls
// share, so it is created first and removed last. Both ways out accept work already done, so
// either can be run again after a second interruption.
constexpr const char* kJournalTemporary = ".close-year.tmp";

std::string journalPath(const std::string& dataDir) { return inDirectory(dataDir, kCloseJournalName); }

// An empty data directory means the current one, which open and opendir must be given as ".".
std::string directoryName(const std::string& dataDir) { return dataDir.empty() ? "." : dataDir; }

// Whether anything is there, links not followed; a failure other than
// "nothing there" is a DataFileError.
bool present(const std::string& path, struct stat& info) {
    // `info` is filled only when this returns true; callers then check its type, and a symbolic
    // link shows as a link, not as what it points to.
    if (::lstat(path.c_str(), &info) == 0) return true;
    if (errno != ENOENT) failFile(path, errno);
    return false;
}

void removeFile(const std::string& path, const FileOps& ops) {
    struct stat info {};
    // A missing file counts as removed, here and at the unlink below, so that an undo cut short
    // can be repeated.
    if (!present(path, info)) return;
    // A link, folder or device under one of the hidden names is not something a close makes, so it
    // is refused, not deleted.
    if (!S_ISREG(info.st_mode)) failFile(path, "Path/File access error");
    if (ops.unlink(path.c_str()) != 0 && errno != ENOENT) failFile(path, errno);
}

// Removes a folder of plain files, as a close makes it.
void removeFolder(const std::string& path, const FileOps& ops) {
    struct stat info {};
    if (!present(path, info)) return;
    if (!S_ISDIR(info.st_mode)) failFile(path, "Path/File access error");
    // Its files go only when the folder itself may be written.
    if ((info.st_mode & S_IWUSR) == 0 && ::chmod(path.c_str(), 0700) != 0) failFile(path, errno);
    DIR* dir = ::opendir(path.c_str());
    if (!dir) failFile(path, errno);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // The names were gathered first, so the folder does not change while it is being read.
    // removeFile refuses a subfolder, so this goes one level deep and no further.
    for (const std::string& name : names) removeFile(inDirectory(path, name), ops);
    if (::rmdir(path.c_str()) != 0) failFile(path, errno);
}

// Where the new file that replaces `name` of the data directory is: beside
// the file the name leads to.
struct Replaced {
    std::string replacement;
    std::string target;
};

Replaced replacedFile(const std::string& dataDir, const std::string& name) {
    // If `name` leads to /other/real, the new file is /other/.NAME.closing: the directory is the
    // target's, the name still the data directory's. Being in one directory, the later rename
    // replaces the real file in one step and leaves a link to it as it is.
    const DataPath t = resolveDataPath(inDirectory(dataDir, name));
    return {inDirectory(directoryOf(t.path), replacementName(name)), t.path};
}

void writeJournal(const FileOps& ops, int fd, const std::string& path, std::string_view text) {
    int error = writeAll(ops, fd, text);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    // Reached after a failed write or sync as well, with the error found so far, so the caller
    // must not close `fd` itself.
    error = closeWritten(ops, fd, error);
    if (error != 0) failFile(path, error);
}

// A name an old close left: its archive's temporary folder (".2026.tmp"
// and six letters or digits) or its history's temporary file.
bool isOldCloseLeftover(const std::string& name, bool& folder) {
    // ".2026.tmp" is 9 characters and the six after it make 15; the first non-digit after the dot
    // must be at 5, so the year has exactly four digits.
    folder = name.size() == 15 && isTemporaryOf(name, name.substr(1, 4)) &&
             name.find_first_not_of("0123456789", 1) == 5;
    return folder || isTemporaryOf(name, kHistoryFileName) || name == kJournalTemporary;
}

bool isClosingFolder(const std::string& name) {
    // ".2026.closing": a dot, four digits and the 8 characters of ".closing" make 13.
    return name.size() == 13 && name[0] == '.' && name.find_first_not_of("0123456789", 1) == 5 &&
           name.compare(5, 8, ".closing") == 0;
}

// What closes cut short before their journal was written leave, and what
// a close without a journal can only have left: removed where it can be.
void removeLeftovers(const std::string& dataDir, bool withJournal) {
    const FileOps& ops = systemFileOps();
    std::vector<std::pair<std::string, bool>> found;
    if (DIR* dir = ::opendir(directoryName(dataDir).c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            bool folder = false;
            if (isOldCloseLeftover(name, folder)) found.emplace_back(name, folder);
            else if (!withJournal && isClosingFolder(name)) found.emplace_back(name, true);
        }
        ::closedir(dir);
    }
    // Removal waits until the listing is closed. A leftover that cannot be removed is passed over
    // and does not keep the start from going on; a later start tries it again.
    for (const auto& [name, folder] : found) {
        try {
            if (folder) removeFolder(inDirectory(dataDir, name), ops);
            else removeFile(inDirectory(dataDir, name), ops);
        } catch (const DataFileError&) {
        }
    }
    if (withJournal) return;
    std::size_t count = 0;
    const std::string* names = replacedNames(count);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            // Looked up by name and not found in the listing above, since a replacement lies
            // beside its target, which may be in another directory.
            removeFile(replacedFile(dataDir, names[i]).replacement, ops);
        } catch (const DataFileError&) {
        }
    }
}

}  // namespace

void syncFolder(const std::string& directory, const FileOps& ops) {
    const std::string dir = directoryName(directory);
    const Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || ops.sync(fd.get()) != 0) failFile(dir, errno);
}

std::string archiveStagingName(int year) { return "." + std::to_string(year) + ".closing"; }

std::string replacementName(const std::string& name) { return "." + name + ".closing"; }

const std::string* replacedNames(std::size_t& count) {
    // Static, so the pointer stays valid and callers free nothing. The undoing and the finishing
    // both walk this list: a file staged under a name not in it would be neither renamed into
    // place nor removed.
    static const std::string names[] = {slotFileName(1), slotFileName(2), slotFileName(3), slotFileName(4),
                                        slotFileName(5), kHistoryFileName, kTripsFileName};
    count = std::size(names);
    return names;
}

std::optional<CloseJournal> readCloseJournal(const std::string& dataDir) {
    const std::string path = journalPath(dataDir);
    struct stat info {};
    if (!present(path, info)) return std::nullopt;
    const Descriptor fd(openDataFile(path, O_RDONLY | O_NONBLOCK));
    // Ample for what a close writes: "close 2025", "archive written" and "committed", each with
    // its line end, come to 37 bytes.
    char text[4096];
    int error = 0;
    const std::size_t got = readAt(fd.get(), text, sizeof text, 0, &error);
    if (error != 0) failFile(path, error);
    const std::string_view content(text, got);
    CloseJournal journal;
    // In "close 2025\n" the year takes bytes 6 to 9 and the line end is byte 10, hence at least 11
    // bytes. Anything else leaves the year 0, which mendHalfDoneClose refuses to act on.
    if (content.starts_with("close ") && content.size() >= 11 && content[10] == '\n') {
        int year = 0;
        const auto read = std::from_chars(content.data() + 6, content.data() + 10, year);
        if (read.ec == std::errc() && read.ptr == content.data() + 10) journal.year = year;
    }
    // Both line ends are required: a "committed" torn before its own line end does not count, and
    // the close is undone.
    journal.committed = content.find("\ncommitted\n") != std::string_view::npos;
    return journal;
}

void beginCloseJournal(const std::string& dataDir, int year, const FileOps& ops) {
    // Written whole under another name first: the journal is there whole or not at all.
    const std::string temporary = inDirectory(dataDir, kJournalTemporary);
    ::unlink(temporary.c_str());
    // O_EXCL fails on an existing name, so a temporary file left by an earlier attempt has to be
    // unlinked first.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) failFile(temporary, errno);
    try {
        writeJournal(ops, fd, temporary, "close " + std::to_string(year) + "\n");
    } catch (const DataFileError&) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The text is already flushed when the journal gets its real name; the directory sync below
    // then makes that name last through a crash.
    if (ops.rename(temporary.c_str(), journalPath(dataDir).c_str()) != 0) {
        // Kept before the unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        failFile(journalPath(dataDir), error);
    }
    syncFolder(dataDir, ops);
}

void noteCloseStep(const std::string& dataDir, const std::string& step, const FileOps& ops) {
    const std::string path = journalPath(dataDir);
    // No O_CREAT: beginCloseJournal must have run. O_APPEND keeps the line naming the year first,
    // and its line end is the one readCloseJournal looks for before "committed".
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) failFile(path, errno);
    writeJournal(ops, fd, path, step + "\n");
}

void undoClose(const std::string& dataDir, int year, const FileOps& ops) {
    std::size_t count = 0;
    const std::string* names = replacedNames(count);
    for (std::size_t i = 0; i < count; ++i) removeFile(replacedFile(dataDir, names[i]).replacement, ops);
    removeFolder(inDirectory(dataDir, archiveStagingName(year)), ops);
    // The journal goes last: were it removed before a failure above, the next start would not know
    // which close to undo.
    if (ops.unlink(journalPath(dataDir).c_str()) != 0 && errno != ENOENT) failFile(journalPath(dataDir), errno);
    syncDirectory(directoryName(dataDir));
}

void finishClose(const std::string& dataDir, int year, const FileOps& ops) {
    const std::string staging = inDirectory(dataDir, archiveStagingName(year));
    const std::string archive = inDirectory(dataDir, std::to_string(year));
    struct stat info {};
    // No staging folder means an earlier run already moved the archive into place, so only the
    // renames below are left.
    if (present(staging, info)) {
        if (present(archive, info)) failFile(archive, EEXIST);
        if (ops.rename(staging.c_str(), archive.c_str()) != 0) failFile(archive, errno);
        // The archive's new name is flushed before the first live file is replaced, so the old
        // year's data is in place by then.
        syncFolder(dataDir, ops);
    }
    std::size_t count = 0;
    const std::string* names = replacedNames(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Replaced r = replacedFile(dataDir, names[i]);
        // Either renamed by an earlier run or never staged, as for an empty slot; the live file is
        // left alone.
        if (!present(r.replacement, info)) continue;
        if (ops.rename(r.replacement.c_str(), r.target.c_str()) != 0) failFile(inDirectory(dataDir, names[i]), errno);
        syncFolder(directoryOf(r.target), ops);
    }
    if (ops.unlink(journalPath(dataDir).c_str()) != 0 && errno != ENOENT) failFile(journalPath(dataDir), errno);
    syncDirectory(directoryName(dataDir));
}

std::string closeFailureName(const DataFileError& e) {
    switch (e.systemError()) {
        case EROFS: return "Read-only file system";
        case EFBIG: return "File too large";
        default: return e.failure();
    }
}

Mending mendHalfDoneClose(const std::string& dataDir) {
    std::optional<CloseJournal> journal;
    try {
        journal = readCloseJournal(dataDir);
    } catch (const DataFileError& e) {
        return {false, "the journal of a close, " + terminalSafe(e.file()) + ", cannot be read: " + closeFailureName(e)};
    }
    // Comes after the journal is read, since its presence decides whether .closing files are
    // rubbish or still needed.
    removeLeftovers(dataDir, journal.has_value());
    if (!journal) return {};
    const std::string path = terminalSafe(journalPath(dataDir));
    // Checked before "committed", since without a year neither the staging folder nor the archive
    // can be named.
    if (journal->year == 0) return {false, path + " is no journal of a close that pxm wrote; look at it, then remove it"};
    const std::string close = "the close of " + std::to_string(journal->year);
    try {
        if (journal->committed) {
            finishClose(dataDir, journal->year, systemFileOps());
            return {true, close + " was cut short after it was made; it is finished now: " +
                              terminalSafe(inDirectory(dataDir, std::to_string(journal->year))) +
                              " holds the closed year and the new year has begun"};
        }
        undoClose(dataDir, journal->year, systemFileOps());
        return {true, close + " was cut short before it was made; it is undone: the data files are as they were"};
    } catch (const DataFileError& e) {
        // Not usable: a finish that stopped midway can leave new vehicle files beside the old
        // history.
        return {false, close + " is incomplete and cannot be " + (journal->committed ? "finished" : "undone") +
                           " now: " + closeFailureName(e) + ": " + terminalSafe(e.file()) +
                           "; the next pxm to start here with the files writable " +
                           (journal->committed ? "finishes" : "undoes") + " it"};
    }
}

}  // namespace core

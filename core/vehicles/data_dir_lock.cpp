/*
 * Takes the directory's lock for a pxm that may write there, or just looks at it for one that may
 * not. When the lock is held elsewhere, the kernel's lock table is searched for the holder to name
 * in the refusal. Leftovers of saves are cleared once the lock is held, in the directory and
 * beside the targets of linked vehicle files.
 */
#include "core/vehicles/data_dir_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/files/safe_write.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "core/vehicles/state.h"

namespace core {
namespace {

// Gives an empty text when the table cannot be opened; no holder is found then and the message
// names no process.
std::string readLocksTable() {
    std::ifstream in("/proc/locks");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string absolute(const std::string& directory) {
    char resolved[PATH_MAX];
    return ::realpath(directory.c_str(), resolved) ? std::string(resolved) : directory;
}

std::string busyMessage(int fd, const std::string& directory) {
    struct stat info {};
    long holder = 0;
    if (::fstat(fd, &info) == 0) holder = flockHolder(readLocksTable(), major(info.st_dev), minor(info.st_dev), info.st_ino);
    const std::string who = holder > 0 ? "another pxm (process " + std::to_string(holder) + ")" : "another pxm";
    return who + " is already working with the data files in " + terminalSafe(absolute(directory));
}

}  // namespace

bool mayWriteDataFiles(const std::string& directory) {
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    // Slot 0 stands for the history file here. One writable file is enough, as a file can be
    // writable in a directory that is not.
    for (int slot = 0; slot <= kSlotCount; ++slot) {
        const std::string name = slot == 0 ? kHistoryFileName : slotFileName(slot);
        if (::faccessat(AT_FDCWD, inDirectory(directory, name).c_str(), W_OK, AT_EACCESS) == 0) return true;
    }
    return false;
}

DataDirLock::DataDirLock(const std::string& directory) {
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return;
    const int fd = dir.get();
    if (!mayWriteDataFiles(directory)) {
        // Such a pxm cannot change the files: it only looks whether one that
        // may is at work, and holds nothing that could keep that one out.
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) refusal_ = busyMessage(fd, directory);
        return;
    }
    // A look as above takes a moment; only a lock held longer refuses.
    int attempt = 0;
    // Up to 20 tries with 5 ms between them, so about 95 ms of waiting before a busy lock refuses.
    // Any other error ends the loop with neither lock nor refusal, and the program may run.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || ++attempt == 20) {
            if (errno == EWOULDBLOCK) refusal_ = busyMessage(fd, directory);
            return;
        }
        ::usleep(5000);
    }
    fd_ = std::move(dir);
    // Has to come after the lock is taken: a temporary file found earlier could belong to a save
    // another pxm is still making.
    removeSaveLeftovers(directory);
}

long flockHolder(const std::string& locksTable, unsigned major, unsigned minor, unsigned long inode) {
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234 0 EOF"; waiters carry "->".
    std::istringstream lines(locksTable);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> id >> kind)) continue;
        // A waiter's line has "->" in this place, so it is skipped here and not taken for the
        // holder.
        if (kind != "FLOCK") continue;
        if (!(fields >> mode >> access >> pid >> where)) continue;
        unsigned maj = 0, min = 0;
        unsigned long ino = 0;
        // Device numbers are hexadecimal and the inode decimal: "fd:01:1234" is major 253, minor
        // 1, inode 1234.
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &maj, &min, &ino) == 3 && maj == major && min == minor &&
            ino == inode) {
            return pid;
        }
    }
    return 0;
}

namespace {

// Removes the regular files of `directory` that `leftover` names; with
// `ownOnly`, only those of the user running pxm.
void removeFiles(const std::string& directory, const std::function<bool(const std::string&)>& leftover, bool ownOnly) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // The entry itself is examined, not what it links to, so a symbolic link with a leftover's
        // name stays.
        if (leftover(name) && ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && (!ownOnly || info.st_uid == ::geteuid())) {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

}  // namespace

void removeSaveLeftovers(const std::string& directory) {
    removeFiles(directory, isSaveLeftover, false);
    // A save through a link leaves its temporary file beside the link's target.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        DataPath target;
        try {
            target = resolveDataPath(inDirectory(directory, slotFileName(slot)));
        } catch (const DataFileError&) {
            continue;  // a link pxm may not follow
        }
        // An unlinked file's leftovers were removed with the directory's own above.
        if (!target.linked || !target.exists) continue;
        const std::string name = fileNameOf(target.path);
        // The target's directory may be shared with others, hence the limit to the user's own
        // files.
        removeFiles(directoryOf(target.path), [&](const std::string& n) { return isTemporaryOf(n, name); }, true);
    }
}

}  // namespace core

/*
 * Keeps two pxm processes from working in one data directory by holding an exclusive flock on the
 * directory itself. The constructor tries for the lock without waiting; once it has it, it keeps
 * the descriptor until destruction and clears temporary files left by saves. That cleanup must
 * come after the lock, or it could delete a file another process is still writing. When the lock
 * is taken, the holder is looked up in /proc/locks for the refusal text. A directory that cannot
 * be opened sets neither the descriptor nor a refusal.
 */
#include "core/data_dir_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>

#include "core/terminal_text.h"

namespace core {
namespace {

// An unreadable table gives an empty string, in which flockHolder finds nobody, and the message
// then names no process.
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

DataDirLock::DataDirLock(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Built while `fd` is open, because busyMessage identifies the directory by fstat on it.
        if (errno == EWOULDBLOCK) refusal_ = busyMessage(fd, directory);
        ::close(fd);
        return;
    }
    fd_ = fd;
    removeSaveLeftovers(directory);
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

long flockHolder(const std::string& locksTable, unsigned major, unsigned minor, unsigned long inode) {
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:1234 0 EOF"; waiters carry "->".
    std::istringstream lines(locksTable);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> id >> kind)) continue;
        // A waiter has "->" in this place, so it is skipped and only a holder can match.
        if (kind != "FLOCK") continue;
        if (!(fields >> mode >> access >> pid >> where)) continue;
        unsigned maj = 0, min = 0;
        unsigned long ino = 0;
        // Device numbers are hexadecimal and the inode decimal: "fd:01:1234" reads as 253, 1 and
        // 1234.
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &maj, &min, &ino) == 3 && maj == major && min == minor &&
            ino == inode) {
            return pid;
        }
    }
    return 0;
}

bool isSaveLeftover(const std::string& name) {
    constexpr std::string_view stem = ".VEH.00";
    constexpr std::string_view tmp = ".tmp";
    constexpr size_t suffix = 6;
    // The length is 7 + 1 + 4 + 6 = 18, as in ".VEH.003.tmpAb12Xy". Testing it first keeps the
    // indexing below in range.
    if (name.size() != stem.size() + 1 + tmp.size() + suffix || !name.starts_with(stem)) return false;
    const char slot = name[stem.size()];
    if (slot < '1' || slot > '5' || name.compare(stem.size() + 1, tmp.size(), tmp) != 0) return false;
    for (size_t i = name.size() - suffix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

void removeSaveLeftovers(const std::string& directory) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // Links are not followed, so a link or directory with a matching name stays.
        if (isSaveLeftover(name) && ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

}  // namespace core

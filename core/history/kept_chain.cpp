// The kept chain values: one file each, replaced whole by a rename.
#include "core/history/kept_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/files/descriptor.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/history/sha256.h"

namespace core {
namespace {

// The directory's absolute path follows this on the file's first line, so a reader can tell whose
// value it holds.
constexpr const char* kFirstLine = "pxm chain value of ";

// $XDG_STATE_HOME/pxm, or ~/.local/state/pxm; empty when neither can be named.
std::string stateFolder() {
    // A relative XDG_STATE_HOME is passed over like an unset one, since it would name a different
    // folder from each working directory.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return std::string(state) + "/pxm";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.local/state/pxm";
    return {};
}

// Relative paths and links resolve to one spelling, so a directory reached in different ways has
// one kept file; empty when it does not resolve.
std::string absolute(const std::string& dataDir) {
    char resolved[PATH_MAX];
    return ::realpath(dataDir.empty() ? "." : dataDir.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Makes `folder` and the folders above it that are missing, private to the user.
bool makeFolders(const std::string& folder) {
    // Starting at 1 skips the root's slash: "/a/b" makes "/a" and then, with `at` at npos, the
    // whole "/a/b".
    for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        if (::mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
    }
    // EEXIST above also covers a plain file of that name, so the end result is checked to be a
    // directory.
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string keptChainFile(const std::string& dataDir) {
    const std::string folder = stateFolder(), dir = absolute(dataDir);
    if (folder.empty() || dir.empty()) return {};
    return folder + "/" + sha256Hex(dir).substr(0, 32);
}

void keepChainValue(const std::string& dataDir, const std::string& chain) {
    const std::string file = keptChainFile(dataDir);
    if (file.empty() || !makeFolders(directoryOf(file))) return;
    // The temporary file lies beside the final one, so the rename stays on one file system and
    // readers find either the old value or the whole new one.
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return;
    const std::string text = kFirstLine + absolute(dataDir) + "\n" + chain + "\n";
    const bool written = writeAll(fd, text) == 0;
    // The close comes first so that the descriptor is released even after a failed write; any
    // failure leaves the earlier kept file in place.
    if (::close(fd) == 0 && written && ::rename(temp.c_str(), file.c_str()) == 0) return;
    ::unlink(temp.c_str());
}

std::optional<std::string> keptChainValue(const std::string& dataDir) {
    const std::string file = keptChainFile(dataDir);
    if (file.empty()) return std::nullopt;
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Room for the longest path and the 85 bytes around it: 19 of kFirstLine, 64 of the value and
    // two line ends.
    char bytes[PATH_MAX + 128];
    const size_t got = readAt(fd.get(), bytes, sizeof bytes, 0);
    const std::string text(bytes, got);
    const std::string first = kFirstLine + absolute(dataDir) + "\n";
    if (!text.starts_with(first) || !text.ends_with("\n")) return std::nullopt;
    std::string chain = text.substr(first.size(), text.size() - first.size() - 1);
    if (chain.size() != 0 && chain.size() != 64) return std::nullopt;
    return chain;
}

}  // namespace core

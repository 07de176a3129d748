#pragma once
// Which file a name in the data directory stands for, for every file pxm
// reads back and writes there (the vehicle files, the history). A symbolic
// link is followed only when it, every link after it and the file it leads
// to belong to the user running pxm, as the kernel's protected symlinks do
// in sticky directories: a link planted by someone else, or one that leads
// to another user's file, is refused as "Permission denied". Nothing is
// ever created through a link.
#include <sys/stat.h>

#include <string>

#include "core/files/file_failure.h"

namespace core {

// Which links are followed: the rule above, or (for the manual, which pxm
// only reads) any link.
enum class Links { OwnOnly, Any };

struct DataPath {
    std::string path;     // the name itself, or the end of its links (absolute)
    bool linked = false;  // `path` was reached through a link
    bool exists = false;  // false: nothing there, or (linked) a link that leads nowhere
    struct stat info {};  // of `path`, when it exists
    Links links = Links::OwnOnly;
};

// Where `file` leads under the rule above. Throws DataFileError naming
// `file`: "Permission denied" for a link the rule refuses, and the usual
// failure names when the links cannot be read.
DataPath resolveDataPath(const std::string& file, Links links = Links::OwnOnly);

// Opens what `file` leads to with `flags` and returns the descriptor.
// Anything but a regular file is refused before it is opened ("Path/File
// access error"): opening a device can have effects of its own. With
// O_CREAT a missing file is made under its own name only: a link that
// leads nowhere is "Permission denied". A name that becomes a link between
// the look and the open is looked at again.
int openDataFile(const std::string& file, int flags);

// True when an open file reached as `path` may be used: under the rule, a
// file reached through a link must still belong to the user running pxm.
bool mayUseOpened(int fd, const DataPath& path);

// What keeps the file of `e` from being read, for a line that names it:
// kNotRegular when a FIFO, a device or a folder stands in its place (as
// openDataFile refuses them), else the failure's name.
inline constexpr const char* kNotRegular = "not a regular file";
std::string unreadableReason(const DataFileError& e);

}  // namespace core

#pragma once
// What identifies one version of a file on disk: the device and inode it
// lives in, its size and its modification time. A file written in place
// keeps its inode but changes size or time; a file replaced by a rename
// gets a new inode.
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace core {

struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& info);

// The stamp of the file an open descriptor refers to.
FileStamp stampOf(int fd);

// The stamp of the file `file` names, through symbolic links; a missing
// file (or a dangling link) gives the stamp with `exists` false.
FileStamp stampOf(const std::string& file);

}  // namespace core

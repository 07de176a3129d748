#pragma once
// One pxm per data directory: an advisory lock on the directory itself,
// which needs no right to write there and which the kernel drops when its
// holder ends, however it ends.
#include <string>
#include <string_view>

#include "core/files/descriptor.h"

namespace core {

class DataDirLock {
public:
    // Tries to lock `directory`. When that works, leftovers of a save cut
    // short (our own hidden temporary files) are removed from it. Where the
    // directory cannot be locked at all (it may not be read, or its file
    // system has no such locks) the program may still run, unguarded by
    // the lock and with the leftovers left alone; the check of each file
    // before a save still stands. A user who may not write the data files
    // (mayWriteDataFiles) is refused while the lock is held, but never
    // holds it: that user's pxm cannot keep out one who may write them.
    explicit DataDirLock(const std::string& directory);

    // False when another process holds the lock.
    bool mayRun() const { return refusal_.empty(); }
    bool held() const { return fd_.valid(); }
    // Why the program may not run: one line naming the process that holds
    // the lock.
    const std::string& refusal() const { return refusal_; }

private:
    Descriptor fd_;
    std::string refusal_;
};

// True when the user running pxm may change a data file of `directory`:
// make or replace files there, or write one of its vehicle files or its
// history as they are.
bool mayWriteDataFiles(const std::string& directory);

// The process holding an flock on the file with this device and inode, as
// the kernel lists it in `locksTable` (the text of /proc/locks); 0 when
// none is listed.
long flockHolder(const std::string& locksTable, unsigned major, unsigned minor, unsigned long inode);

// Removes the regular files of `directory` whose names are save leftovers,
// and, for each slot whose file is a link pxm may follow (data_path.h),
// the user's own temporary files of its target, beside the target.
void removeSaveLeftovers(const std::string& directory);

}  // namespace core

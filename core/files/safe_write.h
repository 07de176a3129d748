#pragma once
// Replacing a file's whole content without ever leaving it half written.
#include <string>
#include <string_view>

#include "core/files/file_ops.h"
#include "core/files/file_stamp.h"

namespace core {

// How a save reaches the disk.
enum class SavePath {
    // A new file beside the old one, flushed, then renamed over it: the old
    // content stays whole until the new one is complete.
    Replace,
    // The old file's own bytes overwritten and flushed: for files whose
    // directory pxm may not write, that have other hard links, or whose
    // owner, group or extended attributes a new file could not carry.
    InPlace,
};

// Writes `content` as the whole of `file` and returns the stamp of the file
// now on disk. A symbolic link is followed as resolveDataPath allows (a
// link of the user's own to a file of the user's own): its target is
// saved, in the target's own directory, and the link stays; a link that
// leads nowhere is replaced by a plain file. On a failure `file` is left
// as it was and a DataFileError naming `file` is thrown. The calls go
// through `ops`; an exception thrown by one of them (a simulated crash)
// passes through untouched. `taken`, when given, receives the path.
// The process must ignore SIGXFSZ so that a file-size limit fails the write
// ("Disk full") instead of killing the program.
FileStamp replaceFile(const std::string& file, std::string_view content, const FileOps& ops = systemFileOps(),
                      SavePath* taken = nullptr);

// The mkstemp template of the temporary file that replaces `path`: beside
// it, "." and its name, ".tmp" and six letters or digits.
std::string temporaryTemplate(const std::string& path);

// True for the names such templates give beside `file`.
bool isTemporaryOf(const std::string& name, std::string_view file);

}  // namespace core

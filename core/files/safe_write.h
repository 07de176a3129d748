#pragma once
// Replacing a file's whole content without ever leaving it half written.
#include <string>
#include <string_view>

#include "core/files/descriptor.h"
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

// A new file, still empty, made to take the place of `file` by a later
// rename: beside its target (links followed as replaceFile follows them),
// named `name`, with the old file's owner, group, mode and extended
// attributes (a new file's mode when there is none). A stale file of that
// name is replaced. A file that a rename could not replace as it is
// (another hard link, an owner or attribute that cannot be carried over,
// a directory that takes no renames, no regular file) is refused as
// "Path/File access error"; any other failure is the DataFileError of its
// errno, naming `file`.
struct Replacement {
    Descriptor fd;
    std::string path;    // the new file
    std::string target;  // the file it is to be renamed over
};
Replacement openReplacement(const std::string& file, const std::string& name);

// The mkstemp template of the temporary file that replaces `path`: beside
// it, "." and its name, ".tmp" and six letters or digits.
std::string temporaryTemplate(const std::string& path);

// True for the names such templates give beside `file`.
bool isTemporaryOf(const std::string& name, std::string_view file);

}  // namespace core

#pragma once
// A vehicle file deleted with its history line, all or nothing across a
// kill: the file is first set aside under a hidden name beside it
// (.VEH.003.deleting), which frees the slot; once the deleted line is
// written, the file set aside goes. A kill between the two, or a history
// that could not be written, leaves the file set aside with the totals the
// line records: the next start that takes the lock writes the line, and
// --verify warns of it until then.
#include <ctime>
#include <string>
#include <vector>

#include "core/files/file_ops.h"

namespace core {

// The name `file` is set aside under while it is deleted, beside it.
std::string setAsideName(const std::string& file);

// The deletion's first step: `file` set aside. Its failures are the
// delete's, a DataFileError ("File not found" when there is none).
void setAside(const std::string& file);

// The last step, once the deleted line is written: the file set aside
// removed. A failure leaves it for the next start, which finds the line.
void dropSetAside(const std::string& file);

// Finishes each deletion in `dataDir` ("" for the current directory) that
// was cut short before its line: where a vehicle file is set aside, its
// slot still free and the slot's last history line not a deletion, the
// deleted line with the totals the file holds is appended (and the chain
// value kept); then the file set aside goes, whether or not a line was
// due. Returns what it wrote, one text per line, for the caller to tell.
// Nothing in a closed year. A failure is a DataFileError, the rest left
// for the next start.
std::vector<std::string> finishCutShortDeletions(const std::string& dataDir, std::time_t now,
                                                 const FileOps& ops = systemFileOps());

}  // namespace core

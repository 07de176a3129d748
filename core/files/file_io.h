#pragma once
// Reading and writing whole runs of bytes, and writing a file so that what
// was written stays: every byte, the close's own failure, the directory
// entry on disk.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/files/file_ops.h"

namespace core {

// Writes all of `bytes` to `fd`, going on after a short write or EINTR.
// Returns 0, or the errno of the failure; a write that makes no progress
// counts as a full disk (ENOSPC).
int writeAll(const FileOps& ops, int fd, std::string_view bytes);

// The same through the system's own write: for the terminal and the
// printer port, whose writes no test replaces.
int writeAll(int fd, std::string_view bytes);

// Reads up to `size` bytes at offset `at` into `into`, going on after a
// short read or EINTR until the end of the file. Returns how many came; a
// failure ends the reading, its errno in `error` when given (else 0 there).
std::size_t readAt(int fd, char* into, std::size_t size, off_t at, int* error = nullptr);

// The offset just past the first LF at or after `from` in `fd`, a file of
// `size` bytes; `size` when there is none (or it cannot be read).
off_t nextLineStart(int fd, off_t from, off_t size);

// Closes `fd` after writing to it: `error` when the writing had failed,
// else the close's own failure, else 0 (EINTR leaves it closed: 0).
int closeWritten(const FileOps& ops, int fd, int error);

// The end of an append to `fd`, opened on `file` by the caller, who gives
// the descriptor up to it: `text` written after the first `kept` bytes and
// flushed, then the file closed; an `error` that came before leaves the
// text unwritten. On any failure the file is cut back to `kept`, so that no
// part of a line stays to be taken later for a line of its own, and the
// failure is thrown, a DataFileError naming `file`. A file that was new
// (`wasNew`) has its directory entry made durable too.
void finishAppend(const FileOps& ops, int fd, const std::string& file, std::string_view text, off_t kept, int error,
                  bool wasNew);

// Flushes `directory` itself, so that a file made or renamed there stays
// after a crash. A failure is not told: the file's own data is safe by then.
void syncDirectory(const std::string& directory);

}  // namespace core

#pragma once
// Opening a file pxm only reads (the manual) so that no kind of file can
// make the program wait: a FIFO, socket or device in its place is refused
// at once. The data files are opened by openDataFile (data_path.h).
#include <string>

namespace core {

// Opens `file` for reading and returns the descriptor. Anything but a
// regular file (through links) fails with "Path/File access error"; other
// failures are named as usual.
int openRegularForReading(const std::string& file);

}  // namespace core

#pragma once
// Opening data files so that no kind of file can make the program wait: a
// FIFO, socket or device in a data file's place is refused at once.
#include <string>

namespace core {

// Opens `file` for reading and returns the descriptor. Anything but a
// regular file (through links) fails with "Path/File access error"; other
// failures are named as usual.
int openRegularForReading(const std::string& file);

}  // namespace core

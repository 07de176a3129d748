/*
 * Closes the descriptor a Descriptor holds, either quietly through reset or with a result through
 * close.
 */
#include "core/files/descriptor.h"

#include <unistd.h>

namespace core {

void Descriptor::reset(int fd) {
    // Replacing -1 closes nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

int Descriptor::close() { return ::close(release()); }

}  // namespace core

/*
 * Drives the parallel port device, opened anew for each call: ready() only asks for its status,
 * print() writes the job's bytes.
 */
#include "printing/parallel.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

#include "core/files/descriptor.h"
#include "core/files/file_io.h"

namespace printing {

bool parallelStatusReady(int status) { return status == 0xDF; }

ParallelPrinter::ParallelPrinter(std::string device) : device_(std::move(device)) {}

bool ParallelPrinter::ready() {
    // Non-blocking, so the open itself never waits on the printer.
    core::Descriptor fd(::open(device_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    int status = 0;
    return fd.valid() && ::ioctl(fd.get(), LPGETSTATUS, &status) == 0 &&
           parallelStatusReady(status);
}

bool ParallelPrinter::print(const PrintJob& job) {
    const std::string& data = job.text;
    // Blocking, unlike in ready(): a write waits for a slow printer instead of failing with EAGAIN
    // partway through the job.
    core::Descriptor fd(::open(device_.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return false;
    // An error reported only by the close fails the job too.
    return core::writeAll(fd.get(), data) == 0 && fd.close() == 0;
}

}  // namespace printing

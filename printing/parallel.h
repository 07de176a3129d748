#pragma once
// A printer on a parallel port device of the kernel's lp driver.
#include <string>

#include "printing/printer.h"

namespace printing {

inline constexpr const char* kFirstParallelPort = "/dev/lp0";

// The port's status byte of a printer that can take data: not busy, no
// acknowledge pending, paper in, selected, no error, unused bits high. Any
// other value, whatever its bits, means not ready.
bool parallelStatusReady(int status);

class ParallelPrinter : public Printer {
public:
    explicit ParallelPrinter(std::string device = kFirstParallelPort);
    // The status byte read with the LPGETSTATUS ioctl; false when the device
    // is missing or cannot tell.
    bool ready() override;
    // Writes all of the job's text to the device, code page 437 bytes as
    // they are; a parallel printer has no use for the job's name.
    bool print(const PrintJob& job) override;

private:
    std::string device_;
};

}  // namespace printing

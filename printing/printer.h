#pragma once
// The printer: a readiness test and one job at a time. The real one talks
// to a CUPS queue, or the first parallel port device.
#include <memory>
#include <string>

#include "printing/print_job.h"

namespace printing {

class Printer {
public:
    virtual ~Printer() = default;
    // Answers within about two seconds, whatever the print server does.
    virtual bool ready() = 0;
    // Sends the job; false when it could not be sent whole.
    virtual bool print(const PrintJob& job) = 0;
};

// The system printer, chosen afresh at each call: the CUPS queue named by
// LPDEST, PRINTER or `lpoptions -d`, else the server's default queue; where
// no print server is running or it has no default, the parallel port
// `parallelDevice`. A chosen queue or server that cannot be reached is not
// ready, and nothing is printed anywhere else.
std::unique_ptr<Printer> makeSystemPrinter();
std::unique_ptr<Printer> makeSystemPrinter(std::string parallelDevice);

}  // namespace printing

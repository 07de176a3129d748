#pragma once
// The printer: a readiness test and one raw job. The real one talks to the
// user's default CUPS destination, or the first parallel port device.
#include <memory>
#include <string>

namespace printing {

class Printer {
public:
    virtual ~Printer() = default;
    // Answers within about two seconds, whatever the print server does.
    virtual bool ready() = 0;
    // Sends `data` as one raw job; false when it could not be sent whole.
    virtual bool print(const std::string& data) = 0;
};

// The system printer: CUPS default destination, else /dev/lp0.
std::unique_ptr<Printer> makeSystemPrinter();

}  // namespace printing

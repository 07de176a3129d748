#include "printing/printer.h"

#include "printing/cups.h"
#include "printing/parallel.h"

namespace printing {

namespace {

// The user's default CUPS destination; the first parallel port where CUPS
// names none or libcups is not installed. Chosen afresh at each call, so a
// print server started or a default changed while the program runs counts
// from the next call on.
class SystemPrinter final : public Printer {
public:
    bool ready() override {
        CupsSession cups;
        return cups.hasDestination() ? cups.ready() : parallel_.ready();
    }

    bool print(const std::string& data) override {
        CupsSession cups;
        return cups.hasDestination() ? cups.print(data) : parallel_.print(data);
    }

private:
    ParallelPrinter parallel_;
};

}  // namespace

std::unique_ptr<Printer> makeSystemPrinter() { return std::make_unique<SystemPrinter>(); }

}  // namespace printing

#include "printing/printer.h"

#include <utility>

#include "printing/cups.h"
#include "printing/parallel.h"

namespace printing {

namespace {

// Chooses afresh at each call, so a print server started or a default
// changed while the program runs counts from the next call on.
class SystemPrinter final : public Printer {
public:
    explicit SystemPrinter(std::string parallelDevice) : parallel_(std::move(parallelDevice)) {}

    bool ready() override {
        CupsSession cups;
        switch (cups.route()) {
            case CupsSession::Route::Queue: return cups.ready();
            case CupsSession::Route::ParallelPort: return parallel_.ready();
            case CupsSession::Route::Unavailable: break;
        }
        return false;
    }

    bool print(const PrintJob& job) override {
        CupsSession cups;
        switch (cups.route()) {
            case CupsSession::Route::Queue: return cups.print(job);
            case CupsSession::Route::ParallelPort: return parallel_.print(job);
            case CupsSession::Route::Unavailable: break;
        }
        return false;
    }

private:
    ParallelPrinter parallel_;
};

}  // namespace

std::unique_ptr<Printer> makeSystemPrinter() { return makeSystemPrinter(kFirstParallelPort); }

std::unique_ptr<Printer> makeSystemPrinter(std::string parallelDevice) {
    return std::make_unique<SystemPrinter>(std::move(parallelDevice));
}

}  // namespace printing

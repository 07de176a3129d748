#pragma once
// pxm --verify for the reminders: the chain of services.csv, and each
// reminder's last completion in reminders.csv against its line there, so
// that a completion changed or removed by hand is named.
#include <ostream>
#include <string>
#include <vector>

namespace core {

struct ServicesFinding {
    bool problem;      // a change made outside pxm; else a warning
    std::string text;  // one line, without "warning: " and its line end
};

struct ServicesCheck {
    bool present = false;  // reminders.csv or services.csv is there
    std::size_t lines = 0;  // record lines read
    std::vector<ServicesFinding> findings;
    bool hasProblem() const;
};

// Checks the record and the reminders of `dataDir`. A file that cannot be
// read (a FIFO in its place, say) is a problem among the findings, and ends
// the check.
ServicesCheck checkServices(const std::string& dataDir);

// Prints each finding, then "services: N lines, chain intact; reminders.csv
// agrees" (or how many problems were found); nothing at all when the data
// directory keeps no reminders. False when a problem was found.
bool printServicesCheck(const std::string& dataDir, std::ostream& out);

}  // namespace core

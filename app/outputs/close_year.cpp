// --close-year=YYYY: the year closed, its report written once it is done.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/history/close_year.h"
#include "core/trips/trips_file.h"

namespace app::outputs {

// A report that cannot be written leaves the close as done, and says so.
bool closeYear(const Options& o) {
    std::ostringstream report;
    // The trip log goes with the year, its lines split by when they were recorded.
    const std::vector<core::YearLog> logs = {{core::kTripsFileName, &core::tripsLineFormat(), core::kTripRecorded}};
    if (!core::closeYear("", o.year, today(), std::time(nullptr), report, std::cerr, core::systemFileOps(), logs))
        return false;
    if (std::fputs(report.str().c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        std::fprintf(stderr, "pxm: %d is closed, but this report of it could not be written: %s\n", o.year,
                     std::strerror(errno));
    return true;
}

}  // namespace app::outputs

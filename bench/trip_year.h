#pragma once
// A busy year's trip log for the benchmarks: five vehicles, `count` trips
// among them in date order through 2026 (some with a gap before them, one
// in a hundred corrected with a note), each with its history line, as pxm
// writes trips.csv, history.csv and VEH.001..VEH.005.
#include <string>

namespace bench {

void writeTripYear(const std::string& dir, int count);

}  // namespace bench

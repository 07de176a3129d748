#pragma once
// What --add-trip and --correct-trip share: the readings as given turned
// into whole miles, and the line recorded told.
#include <cstdint>
#include <optional>
#include <string>

#include "core/trips/trip_save.h"

namespace app::outputs {

// A reading of digits alone (options.cpp checked them) as whole miles;
// nothing, told on standard error, when it does not fit the 32 bits a
// vehicle's odometer holds. `what` names it: "start", "end".
std::optional<int32_t> readingOf(const char* what, const std::string& digits);

// The warnings and the refusal on standard error, the line's number on
// standard output. True when the line was written.
bool toldOf(const core::TripResult& result);

}  // namespace app::outputs

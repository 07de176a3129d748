#pragma once
// What many tests store and look for: the Blue van, as a record and as the
// line of its file, and the message of a number too large.
#include <string>
#include <string_view>

#include "core/vehicles/state.h"

namespace testing_support {

inline const core::VehicleRecord kBlueVan{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
inline const std::string kBlueVanLine = "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n";

inline constexpr const char* kTooLarge = "Number is too large, nothing was changed.";

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace testing_support

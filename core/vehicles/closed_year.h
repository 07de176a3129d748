#pragma once
// The mark of a closed year: its archive holds a file CLOSED with the year
// in it. Nothing in such a directory is changed by pxm, whatever the file
// modes would allow.
#include <optional>
#include <string>

namespace core {

inline constexpr const char* kClosedMark = "CLOSED";

// The closed year `dataDir` holds; 0 when its mark does not say which;
// nothing when it is no closed year.
std::optional<int> closedYearOf(const std::string& dataDir);

// The one message by which every change in a closed year is refused.
std::string closedYearRefusal(int year);

}  // namespace core

#pragma once
// How much each vehicle has been driven lately, from the end of history.csv:
// what an odometer reminder's date is projected from.
#include <array>
#include <optional>
#include <string>

#include "core/numbers/calendar.h"
#include "core/vehicles/file_names.h"

namespace core {

// The days of history a projection looks back on.
inline constexpr int kProjectionDays = 90;

// By slot (index 1..5): the miles per day its vehicle went over the
// history lines of the last 90 days up to `today`, from the odometer of
// the first to that of the last; none where fewer than two such lines lie
// a day or more apart, or the odometer did not go up. A vehicle added or
// deleted starts the count again. Only the file's end is read, from its
// end back to the first line before those days; when a close began it
// after the first of those days, the closed year's history, which its
// opened lines name, is read the same way for the days before. A missing
// history tells nothing; one that cannot be read is a DataFileError (a
// closed year's is passed over).
std::array<std::optional<double>, kSlotCount + 1> recentMilesPerDay(const std::string& historyFile,
                                                                     CalendarDate today);

}  // namespace core

#pragma once
// The names of the files pxm keeps in a data directory.
#include <string>

namespace core {

constexpr int kSlotCount = 5;

// "VEH.001" .. "VEH.005" for slot 1..5.
std::string slotFileName(int slot);

// The slot 1..5 of a vehicle file named VEH.001..VEH.005 (with or without
// a directory in front); 0 for any other name.
int slotOfFile(const std::string& file);

inline constexpr const char* kHistoryFileName = "history.csv";
inline constexpr const char* kTripsFileName = "trips.csv";  // the trip log (core/trips)

// The reminders, and the record of their completions.
inline constexpr const char* kRemindersFileName = "reminders.csv";
inline constexpr const char* kServicesFileName = "services.csv";

// True for a temporary file a save of a slot's file or of the reminders
// left behind (".VEH.00n.tmp" or ".reminders.csv.tmp" and six letters or
// digits).
bool isSaveLeftover(const std::string& name);

}  // namespace core

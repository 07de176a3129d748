#pragma once
// The program-wide variables the forms share. One instance lives for the
// whole run; forms get it by reference and keep no copies. What one form
// alone uses lives in that form's module.
#include <array>
#include <cstdint>
#include <string>

#include "core/files/file_stamp.h"
#include "core/vehicles/file_names.h"

namespace core {

// The current vehicle, in the order its fields are stored on disk.
struct VehicleRecord {
    std::string name;
    // The year's expenses by kind.
    int32_t fuelTotal = 0;
    int32_t maintenanceTotal = 0;
    int32_t miscTotal = 0;
    // The year's miles, and the odometer reading of the latest visit.
    int32_t businessMiles = 0;
    int32_t personalMiles = 0;
    int32_t odometer = 0;
    // The year's miles as stored; the statistics add business and personal.
    int32_t totalMiles = 0;

    bool operator==(const VehicleRecord&) const = default;
};

// What a click on a slot of the file manager does.
enum class FileManagerMode { None, Load, Add, Delete };

struct ProgramState {
    // The current vehicle's file, VEH.001..VEH.005: the file saves write to
    // and the main menu's choices check.
    std::string dataFile;
    // Whether slot 1..5's file holds no data: slot 1's from the start, every
    // slot's once the file manager has scanned them.
    std::array<bool, kSlotCount> slotEmpty{};
    FileManagerMode fileManagerMode = FileManagerMode::None;

    VehicleRecord vehicle;
    // `dataFile` as pxm last read or wrote it; a save checks it against the
    // disk to find changes made behind pxm's back.
    FileStamp dataFileStamp;

    // The totals the expense form shows and a save there stores: the
    // record's at its load, then with the amounts entered. The printed
    // summary, reading the record again, looks whether any are pending.
    int32_t pendingFuelTotal = 0;
    int32_t pendingMaintenanceTotal = 0;
    int32_t pendingMiscTotal = 0;

    // The miles of the mileage form's latest visit, which the statistics show.
    int32_t newBusinessMiles = 0;
    int32_t newPersonalMiles = 0;

    // The empty flag of slot 1..5.
    bool& emptyFlag(int slot);

    // Sets the latest visit's miles back to 0: another vehicle is current.
    void clearMileageRun();
};

}  // namespace core

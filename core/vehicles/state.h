#pragma once
// The program-wide variables every form shares. One instance lives for the
// whole run; forms get it by reference and keep no copies.
#include <cstdint>
#include <memory>
#include <string>

#include "core/files/file_stamp.h"
#include "core/numbers/calc_engine.h"
#include "core/text/text_lines.h"
#include "core/vehicles/file_names.h"

namespace core {

// The current vehicle, in the order its fields are stored on disk.
struct VehicleRecord {
    std::string vehname;
    int32_t fueltotal = 0;
    int32_t mainttotal = 0;
    int32_t misctotal = 0;
    int32_t busmiles = 0;
    int32_t persmiles = 0;
    int32_t vehmileage = 0;
    int32_t totmiles = 0;

    bool operator==(const VehicleRecord&) const = default;
};

struct ProgramState {
    std::string datafile;
    int16_t empty1 = 0, empty2 = 0, empty3 = 0, empty4 = 0, empty5 = 0;
    int16_t filemode = 0;  // 0 none, 1 Load, 2 Add, 3 Delete

    VehicleRecord vehicle;
    // `datafile` as pxm last read or wrote it; a save checks it against the
    // disk to find changes made behind pxm's back.
    FileStamp datastamp;

    int32_t fuelentry = 0;
    int32_t fuelaccum = 0;
    int32_t maintaccum = 0;
    int32_t miscaccum = 0;
    int32_t newfueltotal = 0;
    int32_t newmainttotal = 0;
    int32_t newmisctotal = 0;

    int32_t endmileage = 0;
    int32_t newbusmiles = 0;
    int32_t newpersmiles = 0;

    // The manual as the viewer's lines, read from the file on demand; one
    // copy, shared with the viewer's text box (null before the first opening).
    std::shared_ptr<const TextLines> doctext;
    std::string docfile;
    std::string anykey;
    std::string printtext;

    CalculatorState calc;

    // Slot-empty flag of slot 1..5.
    int16_t& emptyFlag(int slot);

    // Sets the three running values of the mileage form back to 0.
    void clearMileageRun();
};

}  // namespace core

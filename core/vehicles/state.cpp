/*
 * Turns a slot number into a flag callers can write through, and resets the mileage run in place.
 */
#include "core/vehicles/state.h"

#include <stdexcept>

namespace core {

int16_t& ProgramState::emptyFlag(int slot) {
    switch (slot) {
        case 1: return empty1;
        case 2: return empty2;
        case 3: return empty3;
        case 4: return empty4;
        case 5: return empty5;
    }
    // Slot 0 or 6 ends here, with no flag to refer to.
    throw std::out_of_range("slot number out of range");
}

// Leaves the mileage totals in `vehicle` untouched.
void ProgramState::clearMileageRun() {
    endmileage = 0;
    newbusmiles = 0;
    newpersmiles = 0;
}

}  // namespace core

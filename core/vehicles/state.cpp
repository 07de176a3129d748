/*
 * Gives range-checked access to a slot's empty flag and resets the latest visit's miles.
 */
#include "core/vehicles/state.h"

#include <stdexcept>

namespace core {

bool& ProgramState::emptyFlag(int slot) {
    if (slot < 1 || slot > kSlotCount) throw std::out_of_range("slot number out of range");
    // Slot 1 is element 0; the reference lets callers change the flag.
    return slotEmpty[static_cast<size_t>(slot - 1)];
}

void ProgramState::clearMileageRun() {
    newBusinessMiles = 0;
    newPersonalMiles = 0;
}

}  // namespace core

/*
 * Turns slot numbers into data file names and back; both lookups compare against names built by
 * slotFileName, so the slot naming pattern is spelled in one place.
 */
#include "core/vehicles/file_names.h"

#include <stdexcept>

#include "core/files/paths.h"
#include "core/files/safe_write.h"

namespace core {

std::string slotFileName(int slot) {
    if (slot < 1 || slot > kSlotCount) throw std::out_of_range("slot number out of range");
    // The fixed "00" pads a single digit: slot 5 gives VEH.005, but a slot 10 would give VEH.0010.
    return "VEH.00" + std::to_string(slot);
}

int slotOfFile(const std::string& file) {
    const std::string name = fileNameOf(file);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (name == slotFileName(slot)) return slot;
    return 0;
}

bool isSaveLeftover(const std::string& name) {
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (isTemporaryOf(name, slotFileName(slot))) return true;
    return isTemporaryOf(name, kRemindersFileName);
}

}  // namespace core

// Any bytes as VEH.001: the probe and the reader either give a record or a
// named failure, never a crash; every record read can be saved and read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/vehicles/data_file.h"
#include "core/vehicles/slot_probe.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    putInput("VEH.001", data, size);
    core::VehicleRecord record;
    try {
        if (core::probeSlot("VEH.001")) {
            core::readRecord("VEH.001", record);
            core::readName("VEH.001");
            // A record that reads is written and reads back unchanged, but
            // for the double quotes of its name, stored as apostrophes.
            core::writeRecord("VEH.002", record);
            core::VehicleRecord again;
            core::readRecord("VEH.002", again);
            record.name = core::storableName(record.name);
            if (!(again == record)) std::abort();
        }
    } catch (const core::DataFileError&) {
    }
    return 0;
}

// Any bytes as VEH.001: the probe and the reader either give a record or a
// named failure, never a crash; every record read can be saved and read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/vehicles/data_file.h"
#include "core/vehicles/slot_probe.h"
#include "support/temp_dir.h"

namespace {
// The folder the target works in: the current directory from the first
// input on, removed with what it holds when the target ends.
void workDir() { static const testing_support::ScopedTempDir dir; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    workDir();
    if (FILE* f = std::fopen("VEH.001", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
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

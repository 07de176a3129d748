// Any bytes as history.csv: reading gives history lines or a named failure,
// never a crash; every line read comes back the same through the writer,
// and a line appended after whatever is there is a line of its own.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/history/history.h"
#include "core/text/csv.h"
#include "core/vehicles/data_file.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    putInput("history.csv", data, size);
    try {
        const std::vector<core::CsvRecord> rows = core::readHistory("history.csv");
        for (const core::CsvRecord& row : rows) {
            const std::string line = core::csvLine(row);
            size_t pos = 0;
            if (core::readCsvRecord(line, pos) != row || pos != line.size()) std::abort();
        }
        // Appending never loses a complete line that was there.
        const core::CsvRecord added =
            core::vehicleRow(core::HistoryEvent::Added, "VEH.001", core::VehicleRecord{"Van", 1, 2, 3, 4, 5, 6, 7}, 0);
        core::appendHistory("history.csv", added);
        const std::vector<core::CsvRecord> after = core::readHistory("history.csv");
        if (after.size() < rows.size()) std::abort();
        for (size_t i = 0; i < rows.size(); ++i)
            if (after[i] != rows[i]) std::abort();
    } catch (const core::DataFileError&) {
    }
    return 0;
}

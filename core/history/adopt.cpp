// Adopting vehicles without a history line, once per data directory.
#include "core/history/adopt.h"

#include <array>
#include <optional>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/history/kept_chain.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/data_dir_lock.h"
#include "core/vehicles/file_names.h"

namespace core {

int adoptVehicles(const std::string& dataDir, std::time_t now, const FileOps& ops) {
    const std::string dir = dataDir.empty() ? "." : dataDir;
    // A closed year is left alone, also one whose mark is gone.
    if (keptChainValue(dataDir) || closedYearOf(dir) || sumsListTheMark(dir) || !mayWriteDataFiles(dir)) return 0;
    const std::string history = inDirectory(dataDir, kHistoryFileName);
    int adopted = 0;
    try {
        std::array<bool, kSlotCount> hasLine{};
        std::string chain, lastEvent;
        forEachHistoryLine(history, [&](const HistoryLine& line) {
            if (!line.record) return;
            hasLine[static_cast<size_t>((*line.record)[kSlot][0] - '1')] = true;
            chain = chainOf(*line.record);
            lastEvent = (*line.record)[kEvent];
        });
        if (lastEvent == "closed") return 0;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::string file = inDirectory(dataDir, slotFileName(slot));
            if (hasLine[static_cast<size_t>(slot - 1)]) continue;
            if (const std::optional<VehicleRecord> vehicle = storedVehicle(file)) {
                chain = appendHistory(history, adoptedRow(file, *vehicle, now), ops);
                ++adopted;
            }
        }
        keepChainValue(dataDir, chain);
    } catch (const DataFileError&) {
        // Left for --verify to tell, and for the next start to take up again.
    }
    return adopted;
}

}  // namespace core

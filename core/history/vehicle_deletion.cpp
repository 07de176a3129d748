// A vehicle's deletion and its history line, finished at the next start
// when a kill cut it short between the two.
#include "core/history/vehicle_deletion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/history/kept_chain.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// lstat looks at the name itself, so a symbolic link counts as there even when its target is gone.
// Any failure of the call counts as not there.
bool there(const std::string& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
}

}  // namespace

std::string setAsideName(const std::string& file) {
    return inDirectory(directoryOf(file), "." + fileNameOf(file) + ".deleting");
}

void setAside(const std::string& file) {
    // The new name is in the same directory, so the rename is one step: the file stands under one
    // name or the other. A file already set aside under that name is replaced.
    if (std::rename(file.c_str(), setAsideName(file).c_str()) != 0) failFile(file, errno);
}

void dropSetAside(const std::string& file) { ::unlink(setAsideName(file).c_str()); }

std::vector<std::string> finishCutShortDeletions(const std::string& dataDir, std::time_t now, const FileOps& ops) {
    std::vector<std::string> told;
    if (closedYearOf(dataDir)) return told;
    std::array<std::string, kSlotCount> lastEvent;
    bool read = false;
    const std::string history = inDirectory(dataDir, kHistoryFileName);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::string file = inDirectory(dataDir, slotFileName(slot));
        if (!there(setAsideName(file))) continue;
        // The history is read at most once, and only when some slot has a file set aside.
        if (!read) {
            // Later lines overwrite earlier ones, leaving the last event of each slot; slot "3"
            // goes to index 2.
            forEachHistoryLine(history, [&](const HistoryLine& line) {
                if (line.record) lastEvent[static_cast<size_t>((*line.record)[kSlot][0] - '1')] = (*line.record)[kEvent];
            });
            read = true;
        }
        // A file back in the slot, or a last line that already says deleted, means no line is due,
        // and the leftover is just removed.
        if (!there(file) && lastEvent[static_cast<size_t>(slot - 1)] != "deleted") {
            const CsvRecord row =
                vehicleRow(HistoryEvent::Deleted, file, readableRecord(setAsideName(file)), now);
            // The append comes before the removal: if it throws, the file set aside keeps its
            // totals for another try.
            keepChainValue(dataDir, appendHistory(history, row, ops));
            told.push_back("the deletion of " + slotFileName(slot) +
                           " was cut short before its history line: the line is written now");
        }
        dropSetAside(file);
    }
    return told;
}

}  // namespace core

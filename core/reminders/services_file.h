#pragma once
// services.csv beside the vehicle files: the record of completions, one
// CSV line for each reminder marked done and for each reminder deleted,
// only ever appended to. Each line ends in its chain value, the SHA-256 of
// the previous line's value and the line's other fields (as history.csv's
// lines do), so a line changed, removed or put in by hand breaks the chain.
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "core/files/file_ops.h"
#include "core/reminders/reminder.h"
#include "core/text/csv.h"
#include "core/vehicles/file_names.h"

namespace core {

enum ServiceColumn : std::size_t {
    kServiceTime, kServiceNumber, kServiceSlot, kServiceVehicle, kServiceTitle, kServiceEvent, kServiceDate,
    kServiceOdometer, kServiceNote, kServiceColumns
};

// The header line's fields, "chain" last.
const CsvRecord& servicesHeader();

// The line of `r` done as `done` on the vehicle named `vehicle` (UTF-8),
// recorded at `when`.
CsvRecord completionRow(const Reminder& r, const std::string& vehicle, const Completion& done, std::time_t when);

// The line of `r` deleted on `day` (with its vehicle, when `vehicle` goes).
CsvRecord deletionRow(const Reminder& r, const std::string& vehicle, CalendarDate day, std::time_t when);

struct ServiceLine {
    std::size_t number = 0;  // the line's number in the file, from 1 with the header (or in the stretch read)
    bool valid = false;      // a line of the record: its columns, a known event, a chain value
    bool header = false;
    bool ended = true;  // false for a last line without its line end (a torn append)
    CsvRecord fields;   // without the chain
    std::string chain;
};

// Every line of `file`, oldest first; none when it does not exist.
std::vector<ServiceLine> readServiceLines(const std::string& file);

// The lines of the file's last stretch (at least its last 64 KiB, from a
// line's start), read from its end: what a recent change left there.
std::vector<ServiceLine> lastServiceLines(const std::string& file);

// What an append did: the file's length before it, for undoing it, and the
// chain value of each line added.
struct ServicesAppend {
    off_t before = 0;
    std::vector<std::string> chains;
};

// Appends `rows` in one write, flushed to disk, chained after the last
// line; the header first when the file is new or empty. An unfinished last
// line a crash left is cut off first. A failure is a DataFileError naming
// `file`, and the file is cut back to what it held.
ServicesAppend appendServices(const std::string& file, const std::vector<CsvRecord>& rows,
                              const FileOps& ops = systemFileOps());

// Cuts `file` back to the length it had before `append`, when a later
// step of the same change failed.
void undoServicesAppend(const std::string& file, const ServicesAppend& append, const FileOps& ops = systemFileOps());

}  // namespace core

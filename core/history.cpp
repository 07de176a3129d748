// Writing and reading history.csv.
#include "core/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#include "core/cp437.h"
#include "core/history_chain.h"
#include "core/file_failure.h"
#include "core/file_ops.h"

namespace core {
namespace {

// Bounds, in bytes, how far readHistory lets one record reach.
constexpr size_t kLongestLine = 4096;

// Indexed by the value of HistoryEvent, so the order must match the enum. The same names decide
// which rows isEventName accepts: changing one makes rows already written under it unreadable.
constexpr const char* kEventNames[] = {"expenses", "mileage", "added", "deleted", "closed", "opened"};

std::string eventName(HistoryEvent event) { return kEventNames[static_cast<int>(event)]; }

bool isEventName(const std::string& text) {
    for (const char* name : kEventNames)
        if (text == name) return true;
    return false;
}

// Fields that the event does not fill stay empty, which tells "not applicable" apart from a
// written "0".
CsvRecord startRow(HistoryEvent event, const std::string& file, std::time_t when) {
    CsvRecord row(kHistoryColumns);
    row[kTime] = localTimestamp(when);
    row[kSlot] = std::to_string(slotOfFile(file));
    row[kEvent] = eventName(event);
    return row;
}

// Writes the totals as they stand, not the changes; changeRow adds those in columns of their own.
void putVehicle(CsvRecord& row, const VehicleRecord& v) {
    row[kVehicle] = cp437::toUtf8(v.vehname);
    row[kFuel] = std::to_string(v.fueltotal);
    row[kMaintenance] = std::to_string(v.mainttotal);
    row[kMisc] = std::to_string(v.misctotal);
    row[kBusinessMiles] = std::to_string(v.busmiles);
    row[kPersonalMiles] = std::to_string(v.persmiles);
    row[kOdometer] = std::to_string(v.vehmileage);
    row[kTotalMiles] = std::to_string(v.totmiles);
}

// Widened to 64 bits before subtracting, since two int32_t values can lie further apart than
// int32_t holds: from -2147483648 to 2147483647 is 4294967295.
std::string difference(int32_t before, int32_t after) { return std::to_string(int64_t{after} - before); }

// Writes all of `text`: one write, and more only if the system took less.
int writeAll(const FileOps& ops, int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ops.write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return ENOSPC;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

bool endsWithLineEnd(int fd, off_t size) {
    char last = '\n';
    // Needs size above 0, or the offset would be -1; appendHistory handles the empty file first.
    // If the byte cannot be read, the line counts as ended.
    return ::pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

// Makes a new file's directory entry durable.
void syncDirectory(const std::string& file) {
    // Called after the file's own sync. Failures are ignored, because the row itself has been
    // flushed by then.
    const int fd = ::open(directoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

const CsvRecord& historyHeader() {
    static const CsvRecord header = {
        "time", "slot", "vehicle", "event", "fuel_added", "maintenance_added", "misc_added", "business_added",
        "personal_added", "odometer_start", "odometer_end", "fuel", "maintenance", "misc", "business_miles",
        "personal_miles", "odometer", "total_miles"};
    return header;
}

// The plain header plus one last column, derived from it so that the two cannot drift apart.
const CsvRecord& chainedHistoryHeader() {
    static const CsvRecord header = [] {
        CsvRecord fields = historyHeader();
        fields.push_back("chain");
        return fields;
    }();
    return header;
}

// Both forms count, so a file whose header has no chain column is still recognised.
bool isHistoryHeader(const CsvRecord& fields) { return fields == historyHeader() || fields == chainedHistoryHeader(); }

bool isHistoryRow(const CsvRecord& row) {
    // The width is tested first, because the fields read below exist only in a row that is wide
    // enough. A row may come with or without its chain value; the wider form is accepted for
    // "opened" alone.
    const bool columns = row.size() == kHistoryColumns || row.size() == kHistoryColumns + 1 ||
                         (row.size() == kOpenedColumns + 1 && row[kEvent] == "opened");
    // The slot must be a single digit from 1 to kSlotCount, so "0", "12" and an empty field are
    // refused. This works only while kSlotCount is at most 9.
    return columns && row[kSlot].size() == 1 && row[kSlot][0] >= '1' && row[kSlot][0] <= '0' + kSlotCount &&
           isEventName(row[kEvent]);
}

// A row of just the standard columns has no chain value and gives an empty string. Rows from
// readHistory are cut to that width, so they give one too.
std::string chainOf(const CsvRecord& row) { return row.size() > kHistoryColumns ? row.back() : std::string(); }

std::string localTimestamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // Seconds east of UTC become minutes, and the sign is split off before dividing: -1800 gives
    // -30, magnitude 30 and "-00:30". Dividing the signed value would lose the minus in the hours.
    const long offset = local.tm_gmtoff / 60;
    const long magnitude = offset < 0 ? -offset : offset;
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

int slotOfFile(const std::string& file) {
    const auto slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (name == slotFileName(slot)) return slot;
    // No slot has this number, and isHistoryRow refuses a row that carries it.
    return 0;
}

std::string historyFileBeside(const std::string& dataFile) {
    // A bare file name gives a bare "history.csv", so both are looked up in the current directory.
    return dataFile.find('/') == std::string::npos ? "history.csv" : directoryOf(dataFile) + "/history.csv";
}

std::optional<CsvRecord> changeRow(HistoryEvent event, const std::string& file, const VehicleRecord& before,
                                   const VehicleRecord& after, std::time_t when) {
    // A save that changed nothing leaves no row.
    if (before == after) return std::nullopt;
    CsvRecord row = startRow(event, file, when);
    putVehicle(row, after);
    if (event == HistoryEvent::Expenses) {
        // Fuel going from 100 to 150 is written as "50"; a total corrected downwards gives a
        // negative number.
        row[kFuelAdded] = difference(before.fueltotal, after.fueltotal);
        row[kMaintenanceAdded] = difference(before.mainttotal, after.mainttotal);
        row[kMiscAdded] = difference(before.misctotal, after.misctotal);
    } else {
        // Events other than Expenses are all written as mileage, with the odometer readings before
        // and after beside the added miles.
        row[kBusinessAdded] = difference(before.busmiles, after.busmiles);
        row[kPersonalAdded] = difference(before.persmiles, after.persmiles);
        row[kOdometerStart] = std::to_string(before.vehmileage);
        row[kOdometerEnd] = std::to_string(after.vehmileage);
    }
    return row;
}

CsvRecord vehicleRow(HistoryEvent event, const std::string& file, const std::optional<VehicleRecord>& vehicle,
                     std::time_t when) {
    CsvRecord row = startRow(event, file, when);
    // Without a vehicle the row still records time, slot and event, its vehicle fields empty.
    if (vehicle) putVehicle(row, *vehicle);
    return row;
}

CsvRecord closedRow(const std::string& file, const VehicleRecord& vehicle, std::time_t when) {
    return vehicleRow(HistoryEvent::Closed, file, vehicle, when);
}

CsvRecord openedRow(const std::string& file, const VehicleRecord& vehicle, const std::string& continues,
                    const std::string& continuesChain, std::time_t when) {
    CsvRecord row = vehicleRow(HistoryEvent::Opened, file, vehicle, when);
    // These two go behind the standard columns, in this order, which makes the row wider than the
    // others; isHistoryRow allows for that by the event name.
    row.push_back(continues);
    row.push_back(continuesChain);
    return row;
}

void appendHistory(const std::string& historyFile, const CsvRecord& row) {
    const FileOps& ops = currentFileOps();
    // Not blocking in open: a FIFO put in the file's place must fail, not hang.
    const int fd = ::open(historyFile.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) failFile(historyFile, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : 0;
        ::close(fd);
        if (error != 0) failFile(historyFile, error);
        failFile(historyFile, "Path/File access error");
    }
    std::string text;
    std::string previous;
    try {
        // The new row is chained to the last one in the file, so this must be read before anything
        // is appended. It may throw, and the plain descriptor would then stay open without the
        // catch.
        previous = lastChainValue(fd, info.st_size, historyFile);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (info.st_size == 0) {
        text = csvLine(chainedHistoryHeader());
    } else if (!endsWithLineEnd(fd, info.st_size)) {
        // An earlier append was cut short. Ending its line first keeps the new row on a line of
        // its own, where readHistory can find it.
        text = "\r\n";
    }
    text += chainedLine(previous, row);
    // Header or line end and the row go out as one text, so normally a single write appends them
    // together.
    int error = writeAll(ops, fd, text);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    // The first failure is the one reported: after a failed write or sync the result of close is
    // ignored. A close interrupted by a signal is not counted as a failure.
    if (error != 0) {
        ops.close(fd);
    } else if (ops.close(fd) != 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) failFile(historyFile, error);
    // The file was empty and may have just been created, so its directory entry has to reach the
    // disk as well.
    if (info.st_size == 0) syncDirectory(historyFile);
}

std::vector<CsvRecord> readHistory(const std::string& historyFile) {
    std::vector<CsvRecord> rows;
    const int fd = ::open(historyFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file yet means an empty history, not an error.
        if (errno == ENOENT) return rows;
        failFile(historyFile, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        failFile(historyFile, "Path/File access error");
    }
    // From here the stream owns the descriptor and closes it on every way out, exceptions
    // included; only when fdopen fails must it be closed by hand.
    std::unique_ptr<std::FILE, FileCloser> in(::fdopen(fd, "rb"));
    if (!in) {
        ::close(fd);
        failFile(historyFile, "Device I/O error");
    }
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, got);
    // fread returns 0 both at the end and on an error, so a partly read file is told apart here
    // and never passed off as a whole history.
    if (std::ferror(in.get())) failFile(historyFile, "Device I/O error");

    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        // No history line is this long (a name has at most 255 characters),
        // so a quote that is never closed costs a bounded look ahead.
        const std::string_view window = std::string_view(text).substr(0, start + kLongestLine);
        // The window starts at the beginning of the text, not at start, so pos means the same byte
        // in both. For an accepted row the loop relies on pos having been moved past the record.
        std::optional<CsvRecord> row = readCsvRecord(window, pos);
        if (row && isHistoryRow(*row)) {
            // Drops the chain value and the extra fields of "opened" rows, so that callers get
            // rows of one width.
            row->resize(kHistoryColumns);
            rows.push_back(std::move(*row));
            continue;
        }
        // Not a history line (the header, a line cut short): go on from the
        // next line, so that an unclosed quote never takes later lines along.
        const size_t lineEnd = text.find('\n', start);
        // The rest is a last line without an end that is no valid row; the rows before it are
        // still returned.
        if (lineEnd == std::string::npos) break;
        pos = lineEnd + 1;
    }
    return rows;
}

}  // namespace core

// Closing a year: the checks, the archive, the new year, all or nothing
// through the close's journal (close_journal.h).
#include "core/history/close_year.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/files/safe_write.h"
#include "core/history/close_journal.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/history/kept_chain.h"
#include "core/history/sha256.h"
#include "core/history/slot_replay.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

// The history is copied into the archive and written anew in blocks of
// these sizes, whatever its length.
constexpr std::size_t kCopyBlock = 1 << 20;
constexpr std::size_t kWriteBlock = 1 << 16;

struct Vehicle {
    int slot;
    std::string bytes;  // the file as it is
    VehicleRecord record;
};

// A step of the close that failed: what it was doing, the failure, its file.
struct StepFailed {
    std::string step;
    std::string failure;
    std::string file;
};

StepFailed failed(const std::string& step, const DataFileError& e) { return {step, closeFailureName(e), e.file()}; }

std::string readWhole(const std::string& file) {
    const Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK));
    std::string text;
    char block[4096];
    int error = 0;
    for (size_t got; (got = readAt(fd.get(), block, sizeof block, static_cast<off_t>(text.size()), &error)) > 0;)
        text.append(block, got);
    if (error != 0) failFile(file, error);
    return text;
}

// The year of a local time as the lines write it (or of a closed year's
// name), 0 when it names none.
int yearOfTime(const std::string& text) {
    int year = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return 0;
        year = year * 10 + (text[i] - '0');
    }
    return year;
}

// The year of a line's local time; an opened line belongs to the year
// after the closed one it continues. 0 when it names none.
int yearOfLine(const CsvRecord& row) {
    const bool opened = row.size() > kContinues && row[kEvent] == "opened";
    const int year = yearOfTime(opened ? row[kContinues] : row[kTime]);
    return opened && year != 0 ? year + 1 : year;
}

// The length of the open file `fd` of `size` bytes up to the end of its
// last line end: what is after it is a line a crash cut short.
off_t wholeLength(int fd, off_t size, const std::string& file) {
    char block[4096];
    for (off_t end = size; end > 0;) {
        const off_t from = end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
        int error = 0;
        const std::size_t got = readAt(fd, block, static_cast<std::size_t>(end - from), from, &error);
        if (error != 0) failFile(file, error);
        for (std::size_t i = got; i > 0; --i)
            if (block[i - 1] == '\n') return from + static_cast<off_t>(i);
        end = from;
    }
    return 0;
}

// Writes `content` as the new file `path`, flushed, read-only.
void writeArchived(const FileOps& ops, const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0) failFile(path, errno);
    int error = writeAll(ops, fd, content);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    if (error == 0 && ::fchmod(fd, 0444) != 0) error = errno;
    error = closeWritten(ops, fd, error);
    if (error != 0) failFile(path, error);
}

// Output in blocks to a file being written, each block's failure thrown.
class BlockWriter {
public:
    BlockWriter(const FileOps& ops, int fd, std::string path) : ops_(ops), fd_(fd), path_(std::move(path)) {}
    void add(std::string_view text) {
        block_ += text;
        if (block_.size() >= kWriteBlock) flush();
    }
    void flush() {
        if (const int error = writeAll(ops_, fd_, block_); error != 0) failFile(path_, error);
        block_.clear();
    }
    std::string& block() { return block_; }

private:
    const FileOps& ops_;
    int fd_;
    std::string path_;
    std::string block_;
};

// Flushes and closes a file written whole.
void finishWriting(const FileOps& ops, Descriptor& fd, const std::string& path) {
    int error = ops.sync(fd.get()) != 0 ? errno : 0;
    error = closeWritten(ops, fd.release(), error);
    if (error != 0) failFile(path, error);
}

// What one reading of the history tells about closing `year`.
struct Scan {
    std::size_t kept = 0;             // history lines up to the year's end
    std::size_t later = 0;            // history lines after it
    int earlier = 0;                  // a year before it that has lines, 0 none
    std::size_t earlierLine = 0;      // the first of them
    bool ofYear = false;              // a line of the year itself is there
    std::size_t splitLine = 0;        // the first line after the year, 0 none
    off_t splitOffset = 0;            // where it starts
    std::string chainAtEnd;           // the chain value of the last line kept
    std::string notWhole;             // why the history cannot tell the year's end, "" when it can
    std::array<SlotState, kSlotCount> atYearEnd{}, atEnd{};
};

// A log beside the history (close_year.h), as one reading of it tells.
struct LogScan {
    YearLog log;
    std::string file;
    Descriptor fd;
    off_t copyLength = 0;    // the bytes the archive keeps as they are
    off_t splitOffset = -1;  // where its first line after the year starts; -1 none
    std::size_t later = 0;   // its lines after the year
};

class Closer {
public:
    Closer(const std::string& dataDir, int year, std::time_t now, const FileOps& ops, const std::vector<YearLog>& logs)
        : dataDir_(dataDir), year_(year), now_(now), ops_(ops), archiveName_(std::to_string(year)) {
        for (const YearLog& log : logs) logs_.push_back({log, inDirectory(dataDir, log.name), {}});
    }

    // The reason the close may not be made, or empty.
    std::string refusal(CalendarDate today) {
        if (const std::optional<ClosedYear> closed = closedYearOf(dataDir_)) return closedYearRefusal(*closed);
        if (const std::optional<CloseJournal> journal = readCloseJournal(dataDir_))
            return cannot() + "the close of " + std::to_string(journal->year) + " is incomplete";
        if (year_ >= today.year) {
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
            return archiveName_ + " has not ended: today is " + date;
        }
        struct stat info {};
        const std::string archive = inDirectory(dataDir_, archiveName_);
        if (::lstat(archive.c_str(), &info) == 0) return cannot() + archive + " already exists";
        const std::string dir = dataDir_.empty() ? "." : dataDir_;
        if (::access(dir.c_str(), W_OK | X_OK) != 0)
            return cannot() + "the data directory " + dir + " may not be written: " + std::strerror(errno);
        return {};
    }

    // Reads the vehicles and the history; the reason to refuse, or empty.
    std::string read() {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::string file = inDirectory(dataDir_, slotFileName(slot));
            if (std::optional<VehicleRecord> v = storedVehicle(file)) vehicles_.push_back({slot, readWhole(file), *v});
        }
        for (const char* name : {kRemindersFileName, kServicesFileName}) {
            const std::string file = inDirectory(dataDir_, name);
            if (resolveDataPath(file).exists) keptAsTheyAre_.emplace_back(name, readWhole(file));
        }
        for (LogScan& log : logs_)
            if (std::string refusal = scanLog(log); !refusal.empty()) return refusal;
        if (resolveDataPath(historyFile()).exists) history_.reset(openDataFile(historyFile(), O_RDONLY | O_NONBLOCK));
        if (!history_.valid()) return {};
        struct stat info {};
        if (::fstat(history_.get(), &info) != 0) failFile(historyFile(), errno);
        scanHistory();
        if (scan_.earlier > 0)
            return cannot() + historyFile() + " line " + std::to_string(scan_.earlierLine) + " is of " +
                   std::to_string(scan_.earlier) + ", a year never closed; close " + std::to_string(scan_.earlier) +
                   " first";
        if (scan_.splitLine == 0) {
            copyLength_ = wholeLength(history_.get(), info.st_size, historyFile());
            return {};
        }
        // Closing late: the history alone must tell the year's end.
        copyLength_ = scan_.splitOffset;
        if (!scan_.ofYear) return cannot() + historyFile() + " holds no line of " + archiveName_;
        if (scan_.notWhole.empty()) checkChain();
        if (scan_.notWhole.empty()) checkVehicles();
        if (!scan_.notWhole.empty())
            return cannot() + historyFile() + " line " + std::to_string(scan_.splitLine) +
                   " is dated after it, and the history does not tell the totals at its end: " + scan_.notWhole;
        return {};
    }

    void run(std::ostream& out) {
        try {
            step_ = "recording the close";
            beginCloseJournal(dataDir_, year_, ops_);
            step_ = "writing the archive";
            buildArchive();
            noteCloseStep(dataDir_, "archive written", ops_);
            step_ = "writing the new year";
            stageNewYear();
            step_ = "recording the close";
            noteCloseStep(dataDir_, "committed", ops_);
            committed_ = true;
            step_ = "putting the close in place";
            finishClose(dataDir_, year_, ops_);
            keepChainValue(dataDir_, latestChainValue(historyFile()));
        } catch (const DataFileError& e) {
            throw failed(step_, e);
        } catch (const std::bad_alloc&) {
            throw StepFailed{step_, "out of memory", ""};
        }
        const std::size_t lines = scan_.kept + archived_.size();
        out << "Closed " << archiveName_ << " into " << inDirectory(dataDir_, archiveName_) << ": " << archived_.size()
            << (archived_.size() == 1 ? " vehicle, " : " vehicles, ") << lines
            << (lines == 1 ? " history line" : " history lines") << "; the new year starts with the odometers carried";
        if (scan_.later > 0)
            out << " and the " << scan_.later << (scan_.later == 1 ? " line" : " lines") << " since " << archiveName_
                << " added to them";
        if (!keptAsTheyAre_.empty()) out << "; the reminders and their completions archived, and carried on as they are";
        for (const LogScan& log : logs_) {
            if (!log.fd.valid()) continue;
            out << "; " << log.log.name << " archived";
            if (log.later > 0) out << ", its " << log.later << (log.later == 1 ? " line" : " lines") << " since carried on";
        }
        out << ".\n";
    }

    // "committed" is in the journal: the close is made.
    bool committed() const { return committed_; }

private:
    std::string cannot() const { return "cannot close " + archiveName_ + ": "; }
    std::string historyFile() const { return inDirectory(dataDir_, kHistoryFileName); }
    std::string staging() const { return inDirectory(dataDir_, archiveStagingName(year_)); }

    void notWhole(std::string reason) {
        if (scan_.notWhole.empty()) scan_.notWhole = std::move(reason);
    }

    static std::string lineOf(const HistoryLine& line) { return "line " + std::to_string(line.number); }

    // Where the year ends in a log beside the history; the reason it cannot
    // be split there, or empty. A torn last line is left out.
    std::string scanLog(LogScan& s) {
        if (!resolveDataPath(s.file).exists) return {};
        s.fd.reset(openDataFile(s.file, O_RDONLY | O_NONBLOCK));
        struct stat info {};
        if (::fstat(s.fd.get(), &info) != 0) failFile(s.file, errno);
        std::string refusal;
        forEachLineFrom(
            s.fd.get(), 0, s.file,
            [&](const HistoryLine& line) {
                if (!refusal.empty() || (line.header && line.number == 1) || !line.ended) return;
                if (!line.record) {
                    if (s.splitOffset >= 0) refusal = " is none of its lines, after the year: changed by hand?";
                } else if (yearOfTime((*line.record)[s.log.timeColumn]) > year_) {
                    if (s.splitOffset < 0) s.splitOffset = line.at;
                    ++s.later;
                } else if (s.splitOffset >= 0) {
                    refusal = " is of " + std::to_string(yearOfTime((*line.record)[s.log.timeColumn])) +
                              ", after a line of a later year";
                }
                if (!refusal.empty()) refusal = cannot() + s.file + " " + lineOf(line) + refusal;
            },
            *s.log.format);
        s.copyLength = s.splitOffset >= 0 ? s.splitOffset : wholeLength(s.fd.get(), info.st_size, s.file);
        return refusal;
    }

    // The archive's copy of the first `length` bytes of `from` (`fromFile`)
    // as they are (`header` in their place when there are none), then
    // `after`, read-only; its SHA-256, taken on the way.
    std::string copyArchived(int from, const std::string& fromFile, off_t length, const std::string& header,
                             std::string_view after, const std::string& path) {
        Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444));
        if (!fd.valid()) failFile(path, errno);
        Sha256 hash;
        auto write = [&](std::string_view text) {
            hash.update(text);
            if (const int error = writeAll(ops_, fd.get(), text); error != 0) failFile(path, error);
        };
        if (length == 0) write(header);
        std::vector<char> block(kCopyBlock);
        for (off_t at = 0; at < length;) {
            int error = 0;
            const std::size_t want = static_cast<std::size_t>(std::min<off_t>(length - at, kCopyBlock));
            const std::size_t got = readAt(from, block.data(), want, at, &error);
            if (error != 0) failFile(fromFile, error);
            if (got == 0) failFile(fromFile, "Device I/O error");  // cut short meanwhile
            write(std::string_view(block.data(), got));
            at += static_cast<off_t>(got);
        }
        write(after);
        if (::fchmod(fd.get(), 0444) != 0) failFile(path, errno);
        finishWriting(ops_, fd, path);
        return hash.hex();
    }

    // The archive's copy of a log: its lines to the year's end as they are.
    std::string copyLog(const LogScan& s, const std::string& path) {
        return copyArchived(s.fd.get(), s.file, s.copyLength, csvLine(s.log.format->header()), {}, path);
    }

    // The new year's log: its header, then its lines after the year, chained
    // anew from the first.
    void stageLog(const LogScan& s, std::vector<std::string>& directories) {
        Replacement r = openReplacement(s.file, replacementName(s.log.name));
        directories.push_back(directoryOf(r.path));
        BlockWriter writer(ops_, r.fd.get(), r.path);
        writer.add(csvLine(s.log.format->header()));
        if (s.splitOffset >= 0) {
            std::string chain;
            forEachLineFrom(
                s.fd.get(), s.splitOffset, s.file,
                [&](const HistoryLine& line) {
                    if (!line.record || !line.ended) return;
                    const CsvRecord fields(line.record->begin(), line.record->end() - 1);
                    writer.add(s.log.format->chained(chain, fields));
                },
                *s.log.format);
        }
        writer.flush();
        finishWriting(ops_, r.fd, r.path);
    }

    void scanHistory() {
        std::array<SlotState, kSlotCount> state{};
        off_t offset = 0;
        forEachLineFrom(history_.get(), 0, historyFile(), [&](const HistoryLine& line) {
            const off_t start = offset;
            offset += static_cast<off_t>(line.text.size());
            if (!line.record) {
                if (line.header && line.number == 1) return;
                notWhole(line.ended ? lineOf(line) + " is no history line" : "its last line is torn");
                return;
            }
            const CsvRecord& row = *line.record;
            const int year = yearOfLine(row);
            if (year < year_ && scan_.earlier == 0) scan_.earlier = year, scan_.earlierLine = line.number;
            if (year > year_ && scan_.splitLine == 0) {
                scan_.splitLine = line.number;
                scan_.splitOffset = start;
                scan_.atYearEnd = state;
            }
            if (year > year_) {
                ++scan_.later;
            } else if (scan_.splitLine != 0) {
                notWhole(lineOf(line) + " is of " + std::to_string(year) + ", after a line of a later year");
            } else {
                ++scan_.kept;
                scan_.ofYear = scan_.ofYear || year == year_;
                scan_.chainAtEnd = chainOf(row);
            }
            SlotState& slot = state[static_cast<std::size_t>(row[kSlot][0] - '1')];
            bool follows = true;
            SlotState next = afterLine(slot, row, follows);
            if (!follows && (slot.seen || scan_.splitLine != 0))
                notWhole(lineOf(line) + ", slot " + row[kSlot] +
                         ", does not follow from the slot's line before it: a save is missing");
            slot = std::move(next);
        });
        scan_.atEnd = state;
        if (scan_.splitLine == 0) scan_.atYearEnd = state;
    }

    // Every line chained, as --verify checks it.
    void checkChain() {
        std::string previous;
        forEachLineFrom(history_.get(), 0, historyFile(), [&](const HistoryLine& line) {
            if (!line.record || !scan_.notWhole.empty()) return;
            const CsvRecord& row = *line.record;
            const std::string stored = chainOf(row);
            if (stored.empty()) return notWhole(lineOf(line) + " has no chain value");
            const CsvRecord fields(row.begin(), row.end() - 1);
            if (previous.empty() && fields.size() == kOpenedColumns) previous = fields[kContinuesChain];
            if (chainValue(previous, fields) != stored) return notWhole("the chain breaks at " + lineOf(line));
            previous = stored;
        });
    }

    // Each vehicle file as its slot's last line leaves it; the totals at
    // the year's end known.
    void checkVehicles() {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const SlotState& end = scan_.atEnd[static_cast<std::size_t>(slot - 1)];
            const Vehicle* file = stored(slot);
            const std::string name = slotFileName(slot);
            if (!end.alive && file) return notWhole(name + " holds a vehicle that its slot's lines do not");
            if (end.alive && !file) return notWhole(name + " is missing, but its slot's last line holds a vehicle");
            if (end.alive && (!end.known || !sameVehicle(end, file->record)))
                return notWhole(name + " does not agree with its slot's last line");
            const SlotState& yearEnd = scan_.atYearEnd[static_cast<std::size_t>(slot - 1)];
            if (yearEnd.alive && !yearEnd.known)
                return notWhole("the totals of slot " + std::to_string(slot) + " at the end of " + archiveName_ +
                                " are not in its lines");
        }
    }

    const Vehicle* stored(int slot) const {
        for (const Vehicle& v : vehicles_)
            if (v.slot == slot) return &v;
        return nullptr;
    }

    // The vehicles the archive keeps: the files as they are, or, closing
    // late, as the year's last lines leave them.
    void chooseArchived() {
        if (scan_.splitLine == 0) {
            archived_ = vehicles_;
            return;
        }
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const SlotState& s = scan_.atYearEnd[static_cast<std::size_t>(slot - 1)];
            if (!s.alive) continue;
            const VehicleRecord record = recordOf(s);
            archived_.push_back({slot, recordLine(record), record});
        }
    }

    void buildArchive() {
        chooseArchived();
        const std::string dir = staging();
        if (::mkdir(dir.c_str(), 0777) != 0) failFile(dir, errno);
        std::vector<std::pair<std::string, std::string>> sums;
        for (const Vehicle& v : archived_) {
            writeArchived(ops_, inDirectory(dir, slotFileName(v.slot)), v.bytes);
            sums.emplace_back(sha256Hex(v.bytes), slotFileName(v.slot));
        }
        sums.emplace_back(copyHistory(inDirectory(dir, kHistoryFileName)), kHistoryFileName);
        for (const auto& [name, bytes] : keptAsTheyAre_) {
            writeArchived(ops_, inDirectory(dir, name), bytes);
            sums.emplace_back(sha256Hex(bytes), name);
        }
        for (const LogScan& log : logs_)
            if (log.fd.valid()) sums.emplace_back(copyLog(log, inDirectory(dir, log.log.name)), log.log.name);
        const std::string mark = archiveName_ + "\nchain " + archiveChain_ + "\n";
        writeArchived(ops_, inDirectory(dir, kClosedMark), mark);
        sums.emplace_back(sha256Hex(mark), kClosedMark);
        std::string text;
        for (const auto& [sum, name] : sums) text += sum + "  " + name + "\n";
        writeArchived(ops_, inDirectory(dir, "SHA256SUMS"), text);
        // Read-only like its files: nothing is taken out or put in unnoticed.
        if (::chmod(dir.c_str(), 0555) != 0) failFile(dir, errno);
        syncFolder(dir, ops_);
        syncFolder(dataDir_, ops_);
    }

    // The archive's history: the live one's lines to the year's end as they
    // are, then one closed line per vehicle; its SHA-256.
    std::string copyHistory(const std::string& path) {
        std::string chain = scan_.chainAtEnd;
        std::string closed;
        for (const Vehicle& v : archived_) closed += chainedLine(chain, closedRow(slotFileName(v.slot), v.record, now_));
        const std::string sum =
            copyArchived(history_.get(), historyFile(), copyLength_, csvLine(chainedHistoryHeader()), closed, path);
        archiveChain_ = chain;
        return sum;
    }

    // The new live files, beside the old ones, flushed: the history (one
    // opened line per vehicle, then, closing late, the lines after the year
    // with their totals counted from the year's end), the vehicles, and the
    // logs beside the history.
    void stageNewYear() {
        std::array<SlotState, kSlotCount> live{};
        std::array<bool, kSlotCount> continued{};
        std::vector<std::string> directories;
        Replacement history = openReplacement(historyFile(), replacementName(kHistoryFileName));
        directories.push_back(directoryOf(history.path));
        BlockWriter writer(ops_, history.fd.get(), history.path);
        writer.add(csvLine(chainedHistoryHeader()));
        std::string chain;
        for (const Vehicle& v : archived_) {
            const VehicleRecord fresh{v.record.name, 0, 0, 0, 0, 0, v.record.odometer, 0};
            writer.add(chainedLine(chain, openedRow(slotFileName(v.slot), fresh, archiveName_, archiveChain_, now_)));
            SlotState& s = live[static_cast<std::size_t>(v.slot - 1)];
            s = scan_.atYearEnd[static_cast<std::size_t>(v.slot - 1)];
            s.totals = {0, 0, 0, 0, 0, v.record.odometer, 0};
            continued[static_cast<std::size_t>(v.slot - 1)] = true;
        }
        if (scan_.splitLine != 0) {
            CsvRecord fields(kHistoryColumns);
            forEachLineFrom(history_.get(), scan_.splitOffset, historyFile(), [&](const HistoryLine& line) {
                if (!line.record) return;
                const CsvRecord& row = *line.record;
                const std::size_t slot = static_cast<std::size_t>(row[kSlot][0] - '1');
                const SlotState before = live[slot];
                bool follows = true;
                live[slot] = afterLine(before, row, follows);
                if (startsFromItsTotals(row)) continued[slot] = false;
                std::copy(row.begin(), row.begin() + kHistoryColumns, fields.begin());
                // A deleted line carries the totals the vehicle went with.
                const SlotState& shown = row[kEvent] == "deleted" ? before : live[slot];
                if (!row[kFuel].empty() && shown.alive && shown.known) putTotals(fields, shown);
                writer.add(chainedLine(chain, fields));
            });
        }
        writer.flush();
        finishWriting(ops_, history.fd, history.path);
        for (const Vehicle& v : vehicles_) {
            const std::size_t slot = static_cast<std::size_t>(v.slot - 1);
            if (!continued[slot]) continue;
            VehicleRecord next = recordOf(live[slot]);
            next.name = v.record.name;
            const std::string file = inDirectory(dataDir_, slotFileName(v.slot));
            Replacement r = openReplacement(file, replacementName(slotFileName(v.slot)));
            directories.push_back(directoryOf(r.path));
            if (const int error = writeAll(ops_, r.fd.get(), recordLine(next)); error != 0) failFile(file, error);
            finishWriting(ops_, r.fd, r.path);
        }
        for (const LogScan& log : logs_)
            if (log.fd.valid()) stageLog(log, directories);
        for (const std::string& d : directories) syncFolder(d, ops_);
    }

    const std::string& dataDir_;
    int year_;
    std::time_t now_;
    const FileOps& ops_;
    std::string archiveName_;
    std::vector<Vehicle> vehicles_;  // the live files as they are
    std::vector<Vehicle> archived_;  // what the archive keeps
    // The reminders and their record: copied into the archive as they are
    // and left in place, the record going on across the years.
    std::vector<std::pair<std::string, std::string>> keptAsTheyAre_;
    std::vector<LogScan> logs_;
    Descriptor history_;
    Scan scan_;
    off_t copyLength_ = 0;  // the bytes of the history the archive keeps as they are
    std::string archiveChain_;
    std::string step_;
    bool committed_ = false;
};

// What a close that failed before it was made leaves, in words: nothing
// when the undoing works; else what is left and who mends it.
std::string afterFailure(const std::string& dataDir, int year, const FileOps& ops) {
    const std::string path = inDirectory(dataDir, kCloseJournalName);
    try {
        undoClose(dataDir, year, ops);
        return "nothing has changed";
    } catch (const DataFileError& e) {
        return "undoing it failed too: " + closeFailureName(e) + ": " + e.file() +
               "; the data files are as they were, and the next pxm to start here with the files writable removes "
               "what the close began (" + path + " names it)";
    }
}

}  // namespace

bool closeYear(const std::string& dataDir, int year, CalendarDate today, std::time_t now, std::ostream& out,
               std::ostream& err, const FileOps& ops, const std::vector<YearLog>& logs) {
    if (!usableDirectory(dataDir, err)) return false;
    Closer closer(dataDir, year, now, ops, logs);
    std::string refusal;
    try {
        refusal = closer.refusal(today);
        if (refusal.empty()) refusal = closer.read();
    } catch (const DataFileError& e) {
        err << "pxm: cannot close " << year << ": reading the data files failed: " << closeFailureName(e) << ": "
            << e.file() << "; nothing has changed\n";
        return false;
    } catch (const std::bad_alloc&) {
        err << "pxm: cannot close " << year << ": reading the data files failed: out of memory; nothing has changed\n";
        return false;
    }
    if (!refusal.empty()) {
        err << "pxm: " << refusal << '\n';
        return false;
    }
    try {
        closer.run(out);
    } catch (const StepFailed& f) {
        const std::string failure = f.step + " failed: " + f.failure + (f.file.empty() ? "" : ": " + f.file);
        if (closer.committed())
            err << "pxm: " << year << " is closed, but " << failure << "; the close is recorded in "
                << inDirectory(dataDir, kCloseJournalName) << ", and the next pxm to start here with the files "
                << "writable puts it in place\n";
        else
            err << "pxm: cannot close " << year << ": " << failure << "; " << afterFailure(dataDir, year, ops)
                << '\n';
        return false;
    }
    return true;
}

}  // namespace core

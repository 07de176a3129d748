// Closing a year: the checks, the archive, the new year.
#include "core/history/close_year.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_ops.h"
#include "core/files/paths.h"
#include "core/files/safe_write.h"
#include "core/files/file_io.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/history/kept_chain.h"
#include "core/history/sha256.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

struct Slot {
    int number;
    std::string bytes;  // the file as it is
    VehicleRecord vehicle;
};

// A step of the close that failed: what it was doing, and the failure.
struct StepFailed {
    std::string step;
    DataFileError error;
};

std::string readWhole(const std::string& file) {
    const Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK));
    std::string text;
    char block[65536];
    int error = 0;
    for (size_t got; (got = readAt(fd.get(), block, sizeof block, static_cast<off_t>(text.size()), &error)) > 0;)
        text.append(block, got);
    if (error != 0) failFile(file, error);
    return text;
}

// Writes `content` as the new file `path`, flushed, read-only.
void writeArchived(const FileOps& ops, const std::string& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0) failFile(path, errno);
    int error = writeAll(ops, fd, content);
    if (error == 0 && ops.sync(fd) != 0) error = errno;
    if (error == 0 && ::fchmod(fd, 0444) != 0) error = errno;
    error = closeWritten(ops, fd, error);
    if (error != 0) failFile(path, error);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Removes a folder of plain files, as the close made it.
void removeArchive(const std::string& dir, const std::vector<std::string>& names) {
    ::chmod(dir.c_str(), 0700);
    for (const std::string& name : names) ::unlink(inDirectory(dir, name).c_str());
    ::rmdir(dir.c_str());
}

class Closer {
public:
    Closer(const std::string& dataDir, int year, std::time_t now, const FileOps& ops)
        : dataDir_(dataDir), year_(year), now_(now), ops_(ops), archiveName_(std::to_string(year)) {}

    // The reason the close may not be made, or empty.
    std::string refusal(CalendarDate today) {
        if (const std::optional<int> closed = closedYearOf(dataDir_)) return closedYearRefusal(*closed);
        if (year_ > today.year)
            return "cannot close " + archiveName_ + ": it is after the current year " + std::to_string(today.year);
        struct stat info {};
        const std::string archive = inDirectory(dataDir_, archiveName_);
        if (::lstat(archive.c_str(), &info) == 0)
            return "cannot close " + archiveName_ + ": " + archive + " already exists";
        const std::string dir = dataDir_.empty() ? "." : dataDir_;
        if (::access(dir.c_str(), W_OK | X_OK) != 0)
            return "cannot close " + archiveName_ + ": the data directory " + dir + " may not be written: " +
                   std::strerror(errno);
        return {};
    }

    // Reads the vehicles and the history; the reason to refuse, or empty.
    std::string read() {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::string file = inDirectory(dataDir_, slotFileName(slot));
            if (std::optional<VehicleRecord> v = storedVehicle(file)) slots_.push_back({slot, readWhole(file), *v});
        }
        std::size_t later = 0;
        struct stat info {};
        if (::stat(historyFile().c_str(), &info) == 0) kept_.reserve(static_cast<std::size_t>(info.st_size));
        forEachHistoryLine(historyFile(), [&](const HistoryLine& line) {
            if (!line.ended) return;  // a torn last line is no line: left out
            kept_ += line.text;
            if (!line.record) return;
            ++lines_;
            last_ = chainOf(*line.record);
            if (later == 0 && (*line.record)[kTime].compare(0, 4, archiveName_) > 0) later = line.number;
        });
        if (later > 0)
            return "cannot close " + archiveName_ + ": " + historyFile() + " line " + std::to_string(later) +
                   " is dated after it; close a year before entering the next one's";
        return {};
    }

    void run(std::ostream& out) {
        const std::string archive = inDirectory(dataDir_, archiveName_);
        std::string temp = temporaryTemplate(archive);
        if (::mkdtemp(temp.data()) == nullptr || ::chmod(temp.c_str(), 0777 & ~currentUmask()) != 0)
            throw StepFailed{"making the archive", DataFileError(failureName(errno), temp)};
        try {
            buildArchive(temp);
        } catch (const DataFileError& e) {
            removeArchive(temp, written_);
            throw StepFailed{"writing the archive", e};
        }
        if (ops_.rename(temp.c_str(), archive.c_str()) != 0) {
            const int error = errno;
            removeArchive(temp, written_);
            throw StepFailed{"putting the archive in place", DataFileError(failureName(error), archive)};
        }
        syncDirectory(dataDir_.empty() ? "." : dataDir_);
        try {
            startNewYear();
        } catch (const DataFileError& e) {
            undoNewYear();
            removeArchive(archive, written_);
            throw StepFailed{"starting the new year", e};
        }
        keepChainValue(dataDir_, liveChain_);
        const std::size_t lines = lines_ + slots_.size();
        out << "Closed " << archiveName_ << " into " << archive << ": " << slots_.size()
            << (slots_.size() == 1 ? " vehicle, " : " vehicles, ") << lines << (lines == 1 ? " history line" : " history lines")
            << "; the new year starts with the odometers carried.\n";
    }

private:
    std::string historyFile() const { return inDirectory(dataDir_, kHistoryFileName); }

    void buildArchive(const std::string& dir) {
        std::string history = kept_.empty() ? csvLine(chainedHistoryHeader()) : std::move(kept_);
        std::string chain = last_;
        for (const Slot& s : slots_) history += chainedLine(chain, closedRow(slotFileName(s.number), s.vehicle, now_));
        archiveChain_ = chain;
        std::vector<std::pair<std::string, std::string>> files;
        for (const Slot& s : slots_) files.emplace_back(slotFileName(s.number), s.bytes);
        files.emplace_back(kHistoryFileName, history);
        files.emplace_back(kClosedMark, archiveName_ + "\nchain " + archiveChain_ + "\n");
        std::string sums;
        for (const auto& [name, content] : files) sums += sha256Hex(content) + "  " + name + "\n";
        files.emplace_back("SHA256SUMS", sums);
        for (const auto& [name, content] : files) {
            written_.push_back(name);
            writeArchived(ops_, inDirectory(dir, name), content);
        }
        // Read-only like its files: nothing is taken out or put in unnoticed.
        if (::chmod(dir.c_str(), 0555) != 0) failFile(dir, errno);
        syncDirectory(dir);
    }

    void startNewYear() {
        std::string history = csvLine(chainedHistoryHeader());
        std::string chain;
        for (const Slot& s : slots_) {
            const VehicleRecord& v = s.vehicle;
            const VehicleRecord fresh{v.vehname, 0, 0, 0, 0, 0, v.vehmileage, 0};
            history += chainedLine(chain, openedRow(slotFileName(s.number), fresh, archiveName_, archiveChain_, now_));
        }
        for (const Slot& s : slots_) {
            const VehicleRecord& v = s.vehicle;
            replaceFile(inDirectory(dataDir_, slotFileName(s.number)),
                        recordLine({v.vehname, 0, 0, 0, 0, 0, v.vehmileage, 0}), ops_);
            replaced_.push_back(&s);
        }
        replaceFile(historyFile(), history, ops_);  // last: a failure here leaves the old history whole
        liveChain_ = chain;
    }

    // Puts back the vehicle files already replaced, as they were.
    void undoNewYear() {
        for (const Slot* s : replaced_) {
            try {
                replaceFile(inDirectory(dataDir_, slotFileName(s->number)), s->bytes, ops_);
            } catch (const DataFileError&) {
            }
        }
    }

    const std::string& dataDir_;
    int year_;
    std::time_t now_;
    const FileOps& ops_;
    std::string archiveName_;
    std::vector<Slot> slots_;
    std::string kept_;  // the history's whole lines, as they are
    std::size_t lines_ = 0;
    std::string last_;  // the chain value of its last line
    std::string archiveChain_;
    std::string liveChain_;  // the new year's latest chain value
    std::vector<std::string> written_;
    std::vector<const Slot*> replaced_;
};

}  // namespace

bool closeYear(const std::string& dataDir, int year, CalendarDate today, std::time_t now, std::ostream& out,
               std::ostream& err, const FileOps& ops) {
    if (!usableDirectory(dataDir, err)) return false;
    Closer closer(dataDir, year, now, ops);
    std::string refusal = closer.refusal(today);
    try {
        if (refusal.empty()) refusal = closer.read();
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    if (!refusal.empty()) {
        err << "pxm: " << refusal << '\n';
        return false;
    }
    try {
        closer.run(out);
    } catch (const StepFailed& f) {
        err << "pxm: cannot close " << year << ": " << f.step << " failed: " << f.error.failure() << ": "
            << f.error.file() << "; nothing has changed\n";
        return false;
    }
    return true;
}

}  // namespace core

#include "core/history/history_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/history/history.h"
#include "core/history/history_lines.h"
#include "core/history/sha256.h"

namespace core {

std::string chainValue(const std::string& previous, const CsvRecord& fields) {
    Sha256 hash;
    hash.update(previous);
    hash.update("\r\n");
    hash.update(csvLine(fields));
    return hash.hex();
}

void UnchainedLines::take(const HistoryLine& line) {
    if (line.number == 1 && line.header) return;
    any_ = true;
    hash_.update(line.text);
    lines_ += line.record.has_value();
}

std::string UnchainedLines::hash() const {
    Sha256 copy = hash_;
    return copy.hex();
}

std::string chainedLine(std::string& previous, const CsvRecord& row) {
    if (previous.empty() && row.size() == kOpenedColumns) previous = row[kContinuesChain];
    CsvRecord line = row;
    line.push_back(chainValue(previous, row));
    previous = line.back();
    return csvLine(line);
}

namespace {

// The length of the file of `size` bytes up to the end of its last
// complete line: `size` itself when it ends with a line end; -1 when its
// unfinished end is longer than any line of `longestLine`, so no append of
// ours left it.
off_t completeLength(int fd, off_t size, std::size_t longestLine) {
    const off_t from = std::max<off_t>(0, size - static_cast<off_t>(longestLine));
    std::string tail(static_cast<size_t>(size - from), '\0');
    if (::pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) return size;
    const size_t lastEnd = tail.rfind('\n');
    if (lastEnd != std::string::npos) return from + static_cast<off_t>(lastEnd) + 1;
    return from == 0 ? 0 : -1;
}

}  // namespace

std::string lastChainValue(int fd, off_t size, const std::string& file, const LineFormat& format) {
    for (off_t window = 65536;; window *= 16) {
        const off_t from = size > window ? nextLineStart(fd, size - window, size) : 0;
        std::optional<std::string> last;
        forEachLineFrom(
            fd, from, file,
            [&](const HistoryLine& line) {
                if (line.record) last = format.chainOf(*line.record);
            },
            format);
        if (last) return *last;
        if (size <= window) return "";
    }
}

off_t appendChained(const std::string& file, const CsvRecord& row, const LineFormat& format, const FileOps& ops,
                    std::string* chain) {
    // Not blocking in open: a FIFO put in the file's place must fail, not hang.
    Descriptor opened(openDataFile(file, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK));
    const int fd = opened.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) failFile(file, errno);
    std::string text;
    std::string previous = lastChainValue(fd, info.st_size, file, format);
    // A last line a crash left unfinished was never a whole line: it goes,
    // rather than be completed by this one into a line with wrong figures.
    // An unfinished end too long to be one of ours is ended and kept.
    off_t kept = info.st_size == 0 ? 0 : completeLength(fd, info.st_size, format.longestLine);
    int error = 0;
    if (kept < 0) {
        kept = info.st_size;
        text = "\r\n";
    } else if (kept < info.st_size && ops.truncate(fd, kept) != 0) {
        error = errno;
    }
    if (kept == 0) text = csvLine(format.header());
    CsvRecord line = row;
    if (format.recordsUnchained != 0 && previous.empty() && kept > 0 && error == 0 &&
        row.size() == format.recordsUnchained) {
        // Lines without a chain stand before: this first chained line records them.
        UnchainedLines before;
        forEachLineFrom(fd, 0, file, [&](const HistoryLine& l) { before.take(l); }, format);
        if (before.any()) {
            line.push_back(std::to_string(before.lines()));
            line.push_back(before.hash());
        }
    }
    text += format.chained(previous, line);
    finishAppend(ops, opened.release(), file, text, kept, error, info.st_size == 0);
    if (chain != nullptr) *chain = previous;
    return kept;
}

std::string latestChainValue(const std::string& historyFile) {
    try {
        if (!resolveDataPath(historyFile).exists) return {};
        const Descriptor fd(openDataFile(historyFile, O_RDONLY | O_NONBLOCK));
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) return {};
        return lastChainValue(fd.get(), info.st_size, historyFile);
    } catch (const DataFileError&) {
        return {};
    }
}

}  // namespace core

#include "core/history/history_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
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

// The offset just past the first LF at or after `from`; `size` when none.
off_t nextLineStart(int fd, off_t from, off_t size) {
    char block[4096];
    while (from < size) {
        const ssize_t got = ::pread(fd, block, sizeof block, from);
        if (got <= 0) return size;
        if (const void* lf = std::memchr(block, '\n', static_cast<size_t>(got)))
            return from + (static_cast<const char*>(lf) - block) + 1;
        from += got;
    }
    return size;
}

}  // namespace

std::string lastChainValue(int fd, off_t size, const std::string& file) {
    for (off_t window = 65536;; window *= 16) {
        const off_t from = size > window ? nextLineStart(fd, size - window, size) : 0;
        std::optional<std::string> last;
        forEachLineFrom(fd, from, file, [&](const HistoryLine& line) {
            if (line.record) last = chainOf(*line.record);
        });
        if (last) return *last;
        if (size <= window) return "";
    }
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

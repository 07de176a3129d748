#include "core/history_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/file_failure.h"
#include "core/history.h"

namespace core {
namespace {

// No history line is this long (a name has at most 255 characters), so a
// quote that is never closed costs a bounded look ahead.
constexpr std::size_t kLongestLine = 4096;
constexpr std::size_t kBlock = 65536;

class Reader {
public:
    Reader(int fd, off_t from, const std::string& file) : fd_(fd), offset_(from), file_(file) {}

    // Keeps at least kLongestLine bytes after `pos_` in the buffer while the
    // file has them; false at the end of the file.
    bool fill() {
        if (buffer_.size() - pos_ >= kLongestLine || atEnd_) return pos_ < buffer_.size();
        buffer_.erase(0, pos_);
        pos_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + kBlock);
        ssize_t got;
        do got = ::pread(fd_, buffer_.data() + had, kBlock, offset_);
        while (got < 0 && errno == EINTR);
        if (got < 0) failFile(file_, "Device I/O error");
        offset_ += got;
        buffer_.resize(had + static_cast<std::size_t>(got));
        if (got == 0) atEnd_ = true;
        return fill();
    }

    // The next line; false after the last.
    bool next(HistoryLine& line) {
        if (!fill()) return false;
        const std::string_view window = std::string_view(buffer_).substr(pos_, kLongestLine);
        std::size_t end = 0;
        line.number = ++number_;
        line.record = readCsvRecord(window, end);
        line.header = line.record && isHistoryHeader(*line.record);
        if (line.record && (line.header || !isHistoryRow(*line.record))) line.record.reset();
        if (end == 0) {
            // Not a record: go on from the next line end, so that an unclosed
            // quote never takes later lines along.
            const std::size_t lineEnd = buffer_.find('\n', pos_);
            end = (lineEnd == std::string::npos ? buffer_.size() : lineEnd + 1) - pos_;
        }
        line.text.assign(buffer_, pos_, end);
        line.ended = line.text.ends_with('\n');
        // Line ends inside quotes count: the next line's number is the file's.
        for (std::size_t i = 0; i + 1 < line.text.size(); ++i) number_ += line.text[i] == '\n';
        pos_ += end;
        return true;
    }

private:
    int fd_;
    off_t offset_;
    const std::string& file_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
    bool atEnd_ = false;
};

}  // namespace

void forEachLineFrom(int fd, off_t from, const std::string& file, const std::function<void(const HistoryLine&)>& each) {
    Reader reader(fd, from, file);
    HistoryLine line;
    while (reader.next(line)) each(line);
}

void forEachHistoryLine(const std::string& historyFile, const std::function<void(const HistoryLine&)>& each) {
    const int fd = ::open(historyFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;
        failFile(historyFile, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        failFile(historyFile, "Path/File access error");
    }
    try {
        forEachLineFrom(fd, 0, historyFile, each);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

}  // namespace core

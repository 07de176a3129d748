#include "core/history/history_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/history/history.h"

namespace core {
namespace {

constexpr std::size_t kBlock = 65536;

class Reader {
public:
    Reader(int fd, off_t from, const std::string& file, const LineFormat& format)
        : fd_(fd), offset_(from), file_(file), format_(format) {}

    // Keeps at least the longest line's bytes after `pos_` in the buffer
    // while the file has them; false at the end of the file.
    bool fill() {
        if (buffer_.size() - pos_ >= format_.longestLine || atEnd_) return pos_ < buffer_.size();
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
        const std::string_view window = std::string_view(buffer_).substr(pos_, format_.longestLine);
        std::size_t end = 0;
        line.number = ++number_;
        line.at = offset_ - static_cast<off_t>(buffer_.size() - pos_);
        // The last line's fields are reused: their strings keep their room.
        if (!line.record) line.record.emplace();
        if (!readCsvRecord(window, end, *line.record)) end = 0;
        line.header = end != 0 && format_.isHeader(*line.record);
        if (end == 0 || line.header || !format_.isRow(*line.record)) line.record.reset();
        if (end == 0) return skipLine(line);
        line.text.assign(buffer_, pos_, end);
        line.ended = true;
        countInnerLineEnds(line.text);
        pos_ += end;
        return true;
    }

    // The next line as it stands, for a history line only: its fields as
    // views into the buffer, and the line without its line end; `fields`
    // empty for any other line. False after the last.
    bool nextText(std::vector<std::string_view>& fields, std::string_view& text) {
        if (!fill()) return false;
        const std::string_view window = std::string_view(buffer_).substr(pos_, format_.longestLine);
        std::size_t end = 0;
        if (!readCsvFields(window, end, fields)) {
            fields.clear();
            HistoryLine skipped;
            return skipLine(skipped);
        }
        pos_ += end;
        std::string scratch;
        const auto value = [&](std::size_t i) { return csvFieldValue(fields[i], scratch); };
        if (fields.size() < kHistoryColumns || value(kTime) == "time" ||
            !isHistoryShape(fields.size(), value(kSlot), value(kEvent))) {
            fields.clear();
            return true;
        }
        text = window.substr(0, end - (window[end - 2] == '\r' ? 2 : 1));
        return true;
    }

private:
    // Not a record: goes on from the next line end, so that an unclosed
    // quote never takes later lines along. A line longer than the buffer
    // keeps only what the buffer held of it as its text.
    bool skipLine(HistoryLine& line) {
        std::size_t lineEnd = buffer_.find('\n', pos_);
        line.text.assign(buffer_, pos_, (lineEnd == std::string::npos ? buffer_.size() : lineEnd + 1) - pos_);
        while (lineEnd == std::string::npos) {
            pos_ = buffer_.size();
            if (!fill()) break;
            lineEnd = buffer_.find('\n', pos_);
        }
        line.ended = lineEnd != std::string::npos;
        if (line.ended) {
            countInnerLineEnds(line.text);
            pos_ = lineEnd + 1;
        }
        return true;
    }

    // Line ends inside quotes count: the next line's number is the file's.
    void countInnerLineEnds(std::string_view text) {
        if (text.size() < 2) return;
        for (const char* at = text.data(), *last = text.data() + text.size() - 1;
             (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(last - at)))) != nullptr; ++at) {
            ++number_;
        }
    }

    int fd_;
    off_t offset_;
    const std::string& file_;
    const LineFormat& format_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
    bool atEnd_ = false;
};

}  // namespace

void forEachLineFrom(int fd, off_t from, const std::string& file, const std::function<void(const HistoryLine&)>& each,
                     const LineFormat& format) {
    Reader reader(fd, from, file, format);
    HistoryLine line;
    while (reader.next(line)) each(line);
}

OpenHistory::OpenHistory(const std::string& historyFile, const LineFormat& format)
    : file_(historyFile), format_(format) {
    if (resolveDataPath(historyFile).exists) fd_.reset(openDataFile(historyFile, O_RDONLY | O_NONBLOCK));
}

void OpenHistory::forEachLine(const std::function<void(const HistoryLine&)>& each) const {
    if (fd_.valid()) forEachLineFrom(fd_.get(), 0, file_, each, format_);
}

void OpenHistory::forEachRow(const std::function<void(const CsvRecord&)>& each) const {
    if (!fd_.valid()) return;
    Reader reader(fd_.get(), 0, file_, format_);
    HistoryLine line;
    CsvRecord row(kHistoryColumns);
    while (reader.next(line)) {
        if (!line.record) continue;
        for (std::size_t i = 0; i < kHistoryColumns; ++i) row[i].swap((*line.record)[i]);
        each(row);
    }
}

void OpenHistory::forEachRowText(const std::function<void(const HistoryRowText&)>& each) const {
    if (!fd_.valid()) return;
    Reader reader(fd_.get(), 0, file_, format_);
    std::vector<std::string_view> fields;
    std::string_view text;
    while (reader.nextText(fields, text))
        if (!fields.empty()) each({fields, text});
}

void forEachHistoryLine(const std::string& historyFile, const std::function<void(const HistoryLine&)>& each) {
    OpenHistory(historyFile).forEachLine(each);
}

}  // namespace core

/*
 * Appends chained lines to the record of services, reads them back and can undo an append.
 * completionRow and deletionRow make rows without a chain value; appendServices finds the last
 * valid line's value in the file's tail, adds a value to each row in turn and hands them on as one
 * text. The readers and the append share parseLines, which marks a bad line instead of refusing
 * the file and leaves the verdict to its caller. undoServicesAppend cuts at the offset
 * appendServices returned, so it must run before anything else is appended.
 */
#include "core/reminders/services_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/history/history_chain.h"
#include "core/reminders/dates.h"

namespace core {
namespace {

constexpr off_t kTail = 65536;

bool isEvent(const std::string& text) { return text == "done" || text == "deleted"; }

CsvRecord startRow(const Reminder& r, const std::string& vehicle, const char* event, CalendarDate day,
                   std::time_t when) {
    CsvRecord row(kServiceColumns);
    row[kServiceTime] = localTimestamp(when);
    row[kServiceNumber] = std::to_string(r.number);
    row[kServiceSlot] = std::to_string(r.slot);
    row[kServiceVehicle] = vehicle;
    row[kServiceTitle] = r.title;
    row[kServiceEvent] = event;
    row[kServiceDate] = isoDate(day);
    return row;
}

// The lines of `text`, numbered from `firstNumber`.
std::vector<ServiceLine> parseLines(std::string_view text, std::size_t firstNumber) {
    std::vector<ServiceLine> lines;
    std::size_t pos = 0;
    std::size_t number = firstNumber;
    CsvRecord row;
    while (pos < text.size()) {
        ServiceLine line;
        line.number = number;
        std::size_t end = pos;
        if (readCsvRecord(text, end, row)) {
            line.header = row == servicesHeader();
            // row still has its chain value at this point, hence 9 columns plus 1; it is taken off
            // below so that fields holds just what the chain value is computed from.
            line.valid = !line.header && row.size() == kServiceColumns + 1 && isEvent(row[kServiceEvent]) &&
                         !row.back().empty();
            line.chain = row.back();
            row.pop_back();
            line.fields = row;
        } else {
            // Resumes after the next line feed, so one unreadable line does not hide those behind
            // it; with no line feed left, this is the unfinished last line.
            end = text.find('\n', pos);
            line.ended = end != std::string_view::npos;
            end = line.ended ? end + 1 : text.size();
        }
        for (std::size_t i = pos; i + 1 < end; ++i) number += text[i] == '\n';
        ++number;
        pos = end;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string readRange(int fd, off_t from, off_t size, const std::string& file) {
    std::string text(static_cast<std::size_t>(size - from), '\0');
    int error = 0;
    text.resize(readAt(fd, text.data(), text.size(), from, &error));
    if (error != 0) failFile(file, error);
    return text;
}

// The file's last stretch: its bytes from the first line start at or after
// `size` - kTail, and where they start.
struct Tail {
    off_t from = 0;
    std::string text;
};

Tail tailOf(int fd, off_t size, const std::string& file) {
    const off_t from = size > kTail ? size - kTail : 0;
    Tail tail{from, readRange(fd, from, size, file)};
    // A read from the middle can start inside a line, so the bytes up to the first line feed are
    // dropped. With 70000 bytes, reading starts at 4464; a line feed at index 35 moves from to
    // 4500.
    if (from > 0) {
        const std::size_t lf = tail.text.find('\n');
        const std::size_t start = lf == std::string::npos ? tail.text.size() : lf + 1;
        tail.text.erase(0, start);
        tail.from += static_cast<off_t>(start);
    }
    return tail;
}

}  // namespace

const CsvRecord& servicesHeader() {
    static const CsvRecord header = {"time",  "number", "slot",     "vehicle", "title",
                                     "event", "date",   "odometer", "note",    "chain"};
    return header;
}

CsvRecord completionRow(const Reminder& r, const std::string& vehicle, const Completion& done, std::time_t when) {
    CsvRecord row = startRow(r, vehicle, "done", done.date, when);
    row[kServiceOdometer] = std::to_string(done.odometer);
    row[kServiceNote] = done.note;
    return row;
}

CsvRecord deletionRow(const Reminder& r, const std::string& vehicle, CalendarDate day, std::time_t when) {
    return startRow(r, vehicle, "deleted", day, when);
}

std::vector<ServiceLine> readServiceLines(const std::string& file) {
    if (!resolveDataPath(file).exists) return {};
    const Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) failFile(file, errno);
    return parseLines(readRange(fd.get(), 0, info.st_size, file), 1);
}

std::vector<ServiceLine> lastServiceLines(const std::string& file) {
    if (!resolveDataPath(file).exists) return {};
    const Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) failFile(file, errno);
    return parseLines(tailOf(fd.get(), info.st_size, file).text, 1);
}

ServicesAppend appendServices(const std::string& file, const std::vector<CsvRecord>& rows, const FileOps& ops) {
    // Not blocking in open: a FIFO put in the file's place must fail, not hang.
    Descriptor opened(openDataFile(file, O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK));
    const int fd = opened.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) failFile(file, errno);
    ServicesAppend done;
    done.before = info.st_size;
    std::string previous;
    off_t kept = info.st_size;
    if (info.st_size > 0) {
        const Tail tail = tailOf(fd, info.st_size, file);
        const std::vector<ServiceLine> lines = parseLines(tail.text, 1);
        for (const ServiceLine& line : lines)
            if (line.valid) previous = line.chain;
        // A last line a crash left unfinished goes: it was never whole.
        if (!lines.empty() && !lines.back().ended) {
            const std::size_t lastEnd = tail.text.rfind('\n');
            // With the tail starting at 4500 and its last line feed at index 99, 4600 bytes are
            // kept.
            kept = tail.from + static_cast<off_t>(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        }
    }
    int error = 0;
    if (kept < info.st_size && ops.truncate(fd, kept) != 0) error = errno;
    // kept is also 0 when the file held nothing but an unfinished line, so the header is written
    // then too.
    std::string text = kept == 0 ? csvLine(servicesHeader()) : std::string();
    for (const CsvRecord& row : rows) {
        CsvRecord line = row;
        line.push_back(chainValue(previous, row));
        previous = line.back();
        done.chains.push_back(previous);
        appendCsvLine(text, line);
    }
    // After release, opened no longer closes the descriptor; finishAppend takes it over, together
    // with the error of a failed truncate.
    finishAppend(ops, opened.release(), file, text, kept, error, info.st_size == 0);
    // An undo goes back to the end of the last whole line, not to the length that included an
    // unfinished one.
    done.before = kept;
    return done;
}

void undoServicesAppend(const std::string& file, const ServicesAppend& append, const FileOps& ops) {
    const Descriptor fd(openDataFile(file, O_WRONLY | O_NONBLOCK));
    if (ops.truncate(fd.get(), append.before) == 0) ops.sync(fd.get());
}

}  // namespace core

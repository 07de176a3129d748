/*
 * Tells whether a directory holds a closed year and words the refusal of changes there. The mark
 * is looked up by name first and read second, so one that is present but unreadable still closes
 * the directory, with a fault in place of a year. The checksum list is a separate sign, which does
 * not depend on the mark still being there.
 */
#include "core/vehicles/closed_year.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/vehicles/data_dir_files.h"

namespace core {

std::optional<ClosedYear> closedYearOf(const std::string& dataDir) {
    const std::string mark = inDirectory(dataDir, kClosedMark);
    struct stat info {};
    // lstat does not follow links, so even a link to nowhere with this name marks the directory as
    // closed.
    if (::lstat(mark.c_str(), &info) != 0) return std::nullopt;
    // Read only as a regular file, as every data file is: a FIFO or device
    // of that name marks a closed year too, but names none, and never waits.
    char text[4] = {};
    std::size_t got = 0;
    try {
        const Descriptor fd(openDataFile(mark, O_RDONLY | O_NONBLOCK));
        got = readAt(fd.get(), text, sizeof text, 0);
    } catch (const DataFileError& e) {
        return ClosedYear{0, unreadableReason(e) == kNotRegular ? MarkFault::NotRegular : MarkFault::Unreadable};
    }
    int year = 0;
    const auto read = std::from_chars(text, text + got, year);
    // All four bytes have to be digits of one number: "2023" gives 2023, while "202" and a line
    // end, or a shorter file, gives 0. Bytes after the fourth are not read, so a final line end
    // does no harm.
    return ClosedYear{got == 4 && read.ec == std::errc() && read.ptr == text + 4 ? year : 0};
}

bool sumsListTheMark(const std::string& dataDir) {
    const std::string sums = inDirectory(dataDir, kClosedSums);
    std::string text(65536, '\0');
    try {
        if (!resolveDataPath(sums).exists) return false;
        const Descriptor fd(openDataFile(sums, O_RDONLY | O_NONBLOCK));
        text.resize(readAt(fd.get(), text.data(), text.size(), 0));
    } catch (const DataFileError&) {
        return false;
    }
    // "<sum>  CLOSED", or "<sum> *CLOSED" as sha256sum -b writes it.
    const std::string name = kClosedMark;
    // A last line without a line end counts too: find then returns npos, which min cuts to the
    // text's length.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // A SHA-256 sum has 64 hex digits and two characters follow it, so the name starts at 66.
        // The exact length, 72 here, keeps out longer names that begin with the mark's.
        if (end - at == 66 + name.size() && text.compare(at + 66, name.size(), name) == 0) return true;
        at = end + 1;
    }
    return false;
}

constexpr const char* kNoRecordChanged = "no record here can be changed.";

std::string closedYearRefusal(int year) {
    const std::string which = year > 0 ? "the closed year " + std::to_string(year) : "a closed year";
    return "This is " + which + ": its records cannot be changed.";
}

std::string closedYearRefusal(const ClosedYear& closed) {
    switch (closed.fault) {
        case MarkFault::NotRegular: return std::string(kClosedMark) + " is not a regular file: " + kNoRecordChanged;
        case MarkFault::Unreadable: return std::string(kClosedMark) + " cannot be read: " + kNoRecordChanged;
        case MarkFault::None: break;
    }
    // A mark without a fault is refused by its year, or as "a closed year" when that is 0.
    return closedYearRefusal(closed.year);
}

}  // namespace core

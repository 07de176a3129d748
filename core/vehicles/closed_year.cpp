#include "core/vehicles/closed_year.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/vehicles/data_dir_files.h"

namespace core {

std::optional<int> closedYearOf(const std::string& dataDir) {
    const std::string mark = inDirectory(dataDir, kClosedMark);
    struct stat info {};
    if (::lstat(mark.c_str(), &info) != 0) return std::nullopt;
    // Read only as a regular file, as every data file is: a FIFO or device
    // of that name marks a closed year too, but names none, and never waits.
    char text[4] = {};
    std::size_t got = 0;
    try {
        const Descriptor fd(openDataFile(mark, O_RDONLY | O_NONBLOCK));
        got = readAt(fd.get(), text, sizeof text, 0);
    } catch (const DataFileError&) {
        return 0;
    }
    int year = 0;
    const auto read = std::from_chars(text, text + got, year);
    return got == 4 && read.ec == std::errc() && read.ptr == text + 4 ? year : 0;
}

std::string closedYearRefusal(int year) {
    const std::string which = year > 0 ? "the closed year " + std::to_string(year) : "a closed year";
    return "This is " + which + ": its records cannot be changed.";
}

}  // namespace core

/*
 * Takes a directory for a closed year by the presence of its mark alone; what the mark holds only
 * settles which year the refusal names.
 */
#include "core/vehicles/closed_year.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>

#include "core/files/paths.h"
#include "core/vehicles/data_dir_files.h"

namespace core {

std::optional<int> closedYearOf(const std::string& dataDir) {
    const std::string mark = inDirectory(dataDir, kClosedMark);
    struct stat info {};
    // A mark that is a dangling link still counts, since lstat does not follow it.
    if (::lstat(mark.c_str(), &info) != 0) return std::nullopt;
    std::ifstream in(mark);
    char text[5] = {};
    in.read(text, 4);
    int year = 0;
    const auto read = std::from_chars(text, text + 4, year);
    // All four characters must be used up: "2024" gives 2024, "202" and a line end gives 0.
    return read.ec == std::errc() && read.ptr == text + 4 ? year : 0;
}

std::string closedYearRefusal(int year) {
    const std::string which = year > 0 ? "the closed year " + std::to_string(year) : "a closed year";
    return "This is " + which + ": its records cannot be changed.";
}

}  // namespace core

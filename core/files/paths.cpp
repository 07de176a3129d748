/*
 * Splits and joins paths at slashes purely as text, without looking at the disk.
 */
#include "core/files/paths.h"

namespace core {

std::string directoryOf(const std::string& file) {
    const auto slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the slash is at 0 and substr would give an empty string, hence the separate case.
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inDirectory(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory == ".") return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace core

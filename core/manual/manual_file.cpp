#include "core/manual/manual_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace core {

std::string installedManualFor(std::string_view executable) {
    // The folder above the program's: /proc/self/exe has no links left in
    // it, so taking "bin/.." away by name is the same as following it.
    const std::filesystem::path program(executable);
    return (program.parent_path().parent_path() / "share" / "pxm" / "instruct.doc").string();
}

std::string installedManual() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) return {};
    return installedManualFor(program.string());
}

std::string manualToShow(const std::string& local, const std::string& installed) {
    struct stat info {};
    if (::lstat(local.c_str(), &info) == 0 || errno != ENOENT || installed.empty()) return local;
    if (::stat(installed.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 1) return local;
    if (::access(installed.c_str(), R_OK) != 0) return local;
    return installed;
}

}  // namespace core

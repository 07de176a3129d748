/*
 * Makes file stamps from stat results; the lookups by descriptor and by name share one conversion,
 * so their stamps can be compared with each other.
 */
#include "core/files/file_stamp.h"

namespace core {

FileStamp stampOf(const struct stat& info) {
    return {true,
            static_cast<uint64_t>(info.st_dev),
            static_cast<uint64_t>(info.st_ino),
            static_cast<int64_t>(info.st_size),
            static_cast<int64_t>(info.st_mtim.tv_sec),
            static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

FileStamp stampOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    return stampOf(info);
}

FileStamp stampOf(const std::string& file) {
    struct stat info {};
    // Not only a missing file: a failed stat of any kind gives exists false.
    if (::stat(file.c_str(), &info) != 0) return {};
    return stampOf(info);
}

}  // namespace core

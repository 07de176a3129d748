// The data-file operations: probe, read, write and delete.
#include "core/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/field_reader.h"
#include "core/file_failure.h"
#include "core/numbers.h"
#include "core/safe_write.h"

namespace core {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

InputFile openForInput(const std::string& file) {
    InputFile in(std::fopen(file.c_str(), "rb"));
    if (!in) failFile(file, errno);
    return in;
}

// The quoted name field; a quote inside the name would end it early and
// shift every number, so such a name is never written.
std::string quotedName(const std::string& name) {
    // Thrown while the line is being built, before replaceFile is called, so the old file is
    // untouched. It is not a DataFileError, and handlers for that type will not catch it.
    if (name.find('"') != std::string::npos) {
        throw std::invalid_argument("vehicle name contains a double quote");
    }
    return '"' + name + '"';
}

}  // namespace

// Opening for append creates a missing file and fails on one that cannot be written, so the probe
// tests writability without changing stored bytes.
bool probeslot(const std::string& file, const std::function<void()>& whenEmpty) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) failFile(file, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        failFile(file, error);
    }
    const bool holdsData = info.st_size >= 1;
    if (!holdsData && whenEmpty) {
        try {
            // Runs while the empty file still exists and is open; the normal removal comes
            // afterwards.
            whenEmpty();
        } catch (...) {
            // The empty file the probe may have made goes, whatever stopped the caller.
            ::close(fd);
            ::unlink(file.c_str());
            throw;
        }
    }
    // An interrupted close is not counted as a failure.
    if (::close(fd) != 0 && errno != EINTR) failFile(file, errno);
    if (!holdsData && ::unlink(file.c_str()) != 0) failFile(file, errno);
    return holdsData;
}

// The order must match recordLine, where vehmileage comes before totmiles. Fields are stored as
// they are read, so an exception midway leaves the record partly overwritten.
void readrecord(const std::string& file, VehicleRecord& record) {
    const InputFile in = openForInput(file);
    FieldReader fields(in.get(), file);
    record.vehname = fields.readText();
    for (int32_t* total : {&record.fueltotal, &record.mainttotal, &record.misctotal, &record.busmiles,
                           &record.persmiles, &record.vehmileage, &record.totmiles}) {
        *total = fields.readNumber();
    }
}

// Stops after the name, so damaged numbers later in the line go unnoticed here.
std::string readname(const std::string& file) {
    const InputFile in = openForInput(file);
    return FieldReader(in.get(), file).readText();
}

// A vehicle Van with totals 1 to 7 gives "Van",1,2,3,4,5,6,7 and CR LF.
std::string recordLine(const VehicleRecord& record) {
    std::string line = quotedName(record.vehname);
    for (int32_t total : {record.fueltotal, record.mainttotal, record.misctotal, record.busmiles,
                          record.persmiles, record.vehmileage, record.totmiles}) {
        line += ',' + std::to_string(total);
    }
    return line + "\r\n";
}

void writerecord(const std::string& file, const VehicleRecord& record) { replaceFile(file, recordLine(record)); }

// Differs from writerecord only in the number format, which typedForm decides for each float.
void writetyped(const std::string& file, const std::string& name, const std::array<float, 7>& values) {
    std::string line = quotedName(name);
    for (float value : values) line += ',' + typedForm(value);
    replaceFile(file, line + "\r\n");
}

// A missing file counts as a failure here, unlike in a cleanup that ignores it.
void deletefile(const std::string& file) {
    if (::unlink(file.c_str()) != 0) failFile(file, errno);
}

}  // namespace core

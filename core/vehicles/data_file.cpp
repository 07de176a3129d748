// The data-file operations: read, write and delete.
#include "core/vehicles/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/safe_write.h"
#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"
#include "core/vehicles/field_reader.h"

namespace core {
namespace {

// Opened without blocking so that a FIFO cannot hold up the open; the flag is then cleared for
// ordinary reads.
Stream openForInput(const std::string& file) {
    Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // Until the release below the descriptor still owns the file, so a failed fdopen closes it on
    // the way out.
    Stream in(::fdopen(fd.get(), "rb"));
    if (!in) failFile(file, errno);
    fd.release();  // the stream's now
    return in;
}

std::string quotedName(const std::string& name) { return '"' + storableName(name) + '"'; }

}  // namespace

FileStamp readRecord(const std::string& file, VehicleRecord& record) {
    const Stream in = openForInput(file);
    // Taken from the open file, not from its path, so the stamp belongs to the content read even
    // if the path is replaced meanwhile.
    const FileStamp stamp = stampOf(::fileno(in.get()));
    FieldReader fields(in.get(), file);
    record.name = fields.readText();
    // The order is that of the fields in the file and has to match recordLine. A failure part way
    // leaves the earlier fields already set in the record.
    for (int32_t* total : {&record.fuelTotal, &record.maintenanceTotal, &record.miscTotal, &record.businessMiles,
                           &record.personalMiles, &record.odometer, &record.totalMiles}) {
        *total = fields.readNumber();
    }
    return stamp;
}

std::optional<VehicleRecord> readableRecord(const std::string& file) {
    try {
        VehicleRecord record;
        readRecord(file, record);
        return record;
    } catch (const DataFileError&) {
        return std::nullopt;
    }
}

std::string readName(const std::string& file, FileStamp* stamp) {
    const Stream in = openForInput(file);
    if (stamp) *stamp = stampOf(::fileno(in.get()));
    return FieldReader(in.get(), file).readText();
}

std::string storableName(const std::string& name) {
    std::string stored = name;
    // A name such as Joe "Van" is stored as Joe 'Van'; the reader ends a quoted field at the next
    // double quote and knows no escape.
    std::replace(stored.begin(), stored.end(), '"', '\'');
    return stored;
}

// A vehicle named Van with totals 1 to 7 gives "Van",1,2,3,4,5,6,7 and CR LF; the reader takes
// that CR as the end of the last number.
std::string recordLine(const VehicleRecord& record) {
    std::string line = quotedName(record.name);
    for (int32_t total : {record.fuelTotal, record.maintenanceTotal, record.miscTotal, record.businessMiles,
                          record.personalMiles, record.odometer, record.totalMiles}) {
        line += ',' + std::to_string(total);
    }
    return line + "\r\n";
}

FileStamp writeRecord(const std::string& file, const VehicleRecord& record, const FileOps& ops) {
    return replaceFile(file, recordLine(record), ops);
}

FileStamp writeTyped(const std::string& file, const std::string& name, const std::array<float, 7>& values,
                     const FileOps& ops) {
    // Built like recordLine, with typedForm in place of whole numbers.
    std::string line = quotedName(name);
    for (float value : values) line += ',' + typedForm(value);
    return replaceFile(file, line + "\r\n", ops);
}

}  // namespace core

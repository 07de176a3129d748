#include "core/vehicles/field_reader.h"

#include <cerrno>
#include <string_view>

#include "core/files/file_failure.h"
#include "core/numbers/numbers.h"

namespace core {
namespace {

void append(std::string& field, int c) {
    if (field.size() < FieldReader::kMaxField) field.push_back(static_cast<char>(c));
}

}  // namespace

FieldReader::FieldReader(std::FILE* in, std::string file) : in_(in), file_(std::move(file)) {
    char mark[3];
    if (std::fread(mark, 1, 3, in_) == 3 && std::string_view(mark, 3) == "\xEF\xBB\xBF") {
        consumed_ = 3;
    } else if (std::ferror(in_)) {
        failFile(file_, errno);
    } else {
        std::rewind(in_);
    }
}

int FieldReader::get() {
    if (consumed_ >= kMaxRecordBytes) return EOF;
    const int c = std::getc(in_);
    if (c == EOF && std::ferror(in_)) failFile(file_, errno);
    if (c != EOF) ++consumed_;
    return c;
}

int FieldReader::peek() {
    const int c = get();
    if (c != EOF) {
        std::ungetc(c, in_);
        --consumed_;
    }
    return c;
}

// Skips the blanks before a field; the end of the file there is a failure.
void FieldReader::startField() {
    while (peek() == ' ') get();
    if (peek() == EOF) failFile(file_, "Input past end of file");
}

// Skips the blanks after a field and one comma, or one CR with its LF.
void FieldReader::endField() {
    while (peek() == ' ') get();
    const int c = peek();
    if (c == ',') {
        get();
    } else if (c == '\r') {
        get();
        if (peek() == '\n') get();
    }
}

std::string FieldReader::readText() {
    startField();
    std::string field;
    if (peek() == '"') {
        get();
        for (int c; (c = get()) != EOF && c != '"';) append(field, c);
    } else {
        for (int c; (c = peek()) != EOF && c != ',' && c != '\r'; get()) append(field, c);
        while (!field.empty() && field.back() == ' ') field.pop_back();
    }
    endField();
    return field;
}

int32_t FieldReader::readNumber() {
    startField();
    std::string field;
    for (int c; (c = peek()) != EOF && c != ',' && c != ' ' && c != '\r'; get()) append(field, c);
    endField();
    // A whole number within range converts exactly; anything else rounds.
    const auto value = toInt32(parseLeadingNumber(field));
    if (!value) failFile(file_, "Overflow");
    return *value;
}

}  // namespace core

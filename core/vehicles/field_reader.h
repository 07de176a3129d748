#pragma once
// Reads the comma-separated fields of a data file one at a time.
#include <cstdint>
#include <cstdio>
#include <string>

namespace core {

class FieldReader {
public:
    // Reads from `in` at its start, past a UTF-8 byte-order mark that some
    // editors put there; failures name `file`.
    FieldReader(std::FILE* in, std::string file);

    // A text field: quoted up to the next quote, or up to the next comma or
    // CR with trailing blanks dropped.
    std::string readText();

    // A number field, rounded to int32 (halves to even); "Overflow" when
    // out of range.
    int32_t readNumber();

    // Longer fields are cut to this many characters.
    static constexpr size_t kMaxField = 255;

    // The reader never goes further into a file than this: a record is one
    // short line, and beyond it lies only what a reader would skip. Reaching
    // it counts as the end of the file.
    static constexpr long kMaxRecordBytes = 1 << 20;

private:
    int peek();
    int get();
    void startField();
    void endField();

    std::FILE* in_;
    std::string file_;
    long consumed_ = 0;
};

}  // namespace core

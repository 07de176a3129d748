#pragma once
// Comma-separated values as RFC 4180 has them: a field holding a comma, a
// double quote or a line end goes between double quotes, with each quote
// inside doubled; each record ends with CR LF.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

using CsvRecord = std::vector<std::string>;

// One record as a line, CR LF included.
std::string csvLine(const CsvRecord& fields);

// The same line added to the end of `text`.
void appendCsvLine(std::string& text, const CsvRecord& fields);

// The record that starts at `pos`, which moves past its line end. Nothing
// (and `pos` unchanged) when the record is malformed: a quote that is never
// closed, text after a closing quote, or no line end before the text ends,
// as a line cut short by a crash leaves it. A bare LF ends a record too.
std::optional<CsvRecord> readCsvRecord(std::string_view text, std::size_t& pos);

// The same into `fields`, whose strings are reused; false (`pos`
// unchanged, `fields` in no particular state) for a malformed record.
bool readCsvRecord(std::string_view text, std::size_t& pos, CsvRecord& fields);

// The same record as its fields stand in `text`, quotes included: views
// into `text`, nothing copied.
bool readCsvFields(std::string_view text, std::size_t& pos, std::vector<std::string_view>& fields);

// The value of a field as readCsvFields gives it: the field itself when it
// is not quoted, else what stands between its quotes, in `scratch` when a
// doubled quote had to be made single.
std::string_view csvFieldValue(std::string_view field, std::string& scratch);

// Whether a field as readCsvFields gives it is written as csvLine writes
// its value: quoted exactly when the value needs it.
bool isPlainCsvField(std::string_view field);

}  // namespace core

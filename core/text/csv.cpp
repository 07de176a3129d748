/*
 * Writes records as CSV lines and reads them back. Reading has two layers: readCsvFields() finds
 * where each field lies and gives views with the quotes still on, and csvFieldValue() turns such a
 * view into its value; readCsvRecord() joins the two and copies the values. The readers advance a
 * local position and store it in `pos` only after the line end is found, so a failed call leaves
 * the caller where it was.
 */
#include "core/text/csv.h"

namespace core {
namespace {

bool needsQuotes(std::string_view field) {
    for (char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

// Consumes a line end at `pos` (CR LF or LF); false when there is none.
bool takeLineEnd(std::string_view text, std::size_t& pos) {
    // `pos` may equal the text's size but not exceed it, as compare() throws beyond that.
    if (text.compare(pos, 2, "\r\n") == 0) {
        pos += 2;
        return true;
    }
    if (pos < text.size() && text[pos] == '\n') {
        ++pos;
        return true;
    }
    return false;
}

// Past the closing quote of the quoted field whose opening quote is at
// `pos`; npos when the quote is never closed.
std::size_t pastQuotedField(std::string_view text, std::size_t pos) {
    // A quote followed by another is data, and the search goes on after the pair. In "a""b", with
    // the opening quote at 0, the quote at 2 is skipped with its twin at 3, and the one at 5
    // closes the field, giving 6.
    for (std::size_t quote; (quote = text.find('"', pos + 1)) != std::string_view::npos; pos = quote + 1)
        if (quote + 1 == text.size() || text[quote + 1] != '"') return quote + 1;
    return std::string_view::npos;
}

}  // namespace

void appendCsvLine(std::string& text, const CsvRecord& fields) {
    // Room for the separators, the line end and two quotes per field; quotes doubled inside a
    // field can still make the text grow.
    std::size_t length = text.size() + fields.size() + 2;
    for (const std::string& field : fields) length += field.size() + 2;
    text.reserve(length);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        if (!needsQuotes(fields[i])) {
            text += fields[i];
            continue;
        }
        text += '"';
        for (char c : fields[i]) {
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    text += "\r\n";
}

std::string csvLine(const CsvRecord& fields) {
    std::string line;
    appendCsvLine(line, fields);
    return line;
}

bool readCsvFields(std::string_view text, std::size_t& pos, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t at = pos;
    for (;;) {
        std::size_t end;
        if (at < text.size() && text[at] == '"') {
            end = pastQuotedField(text, at);
            if (end == std::string_view::npos) return false;
        } else {
            // Up to the next comma or line end, taken in one piece.
            end = at;
            while (end < text.size() && text[end] != ',' && text[end] != '\n') ++end;
            // Leaves the CR to takeLineEnd(). The test `end > at` keeps an empty field from
            // looking at the byte before its own start.
            if (end > at && end < text.size() && text[end] == '\n' && text[end - 1] == '\r') --end;
        }
        fields.push_back(text.substr(at, end - at));
        at = end;
        if (at < text.size() && text[at] == ',') {
            // A comma promises another field, so a line ending in a comma has an empty last field.
            ++at;
            continue;
        }
        if (!takeLineEnd(text, at)) return false;
        pos = at;
        return true;
    }
}

std::string_view csvFieldValue(std::string_view field, std::string& scratch) {
    if (!field.starts_with('"')) return field;
    // Relies on the closing quote that readCsvFields() made sure of; for a lone quote the length
    // would wrap round.
    const std::string_view inner = field.substr(1, field.size() - 2);
    if (inner.find('"') == std::string_view::npos) return inner;
    scratch.clear();
    for (std::size_t i = 0; i < inner.size(); ++i) {
        scratch += inner[i];
        if (inner[i] == '"') ++i;  // the second of a doubled quote
    }
    return scratch;
}

bool isPlainCsvField(std::string_view field) {
    // "abc" in quotes is not plain, as its value needs none; neither is a"b without them.
    return field.starts_with('"') ? needsQuotes(field.substr(1, field.size() - 2)) : !needsQuotes(field);
}

bool readCsvRecord(std::string_view text, std::size_t& pos, CsvRecord& fields) {
    // Kept between calls for its capacity; the next call clears the old views before use.
    thread_local std::vector<std::string_view> raw;
    std::size_t at = pos;
    if (!readCsvFields(text, at, raw)) return false;
    fields.resize(raw.size());
    std::string scratch;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string_view value = csvFieldValue(raw[i], scratch);
        // Copied at once, because the next field may overwrite `scratch`.
        fields[i].assign(value.data(), value.size());
    }
    pos = at;
    return true;
}

std::optional<CsvRecord> readCsvRecord(std::string_view text, std::size_t& pos) {
    CsvRecord fields;
    if (!readCsvRecord(text, pos, fields)) return std::nullopt;
    return fields;
}

}  // namespace core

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

// A quoted field from just after its opening quote up to and past the
// closing one, into `field`; false when the quote is never closed.
bool quotedField(std::string_view text, std::size_t& pos, std::string& field) {
    for (std::size_t quote; (quote = text.find('"', pos)) != std::string_view::npos;) {
        field.append(text, pos, quote - pos);
        pos = quote + 1;
        if (pos == text.size() || text[pos] != '"') return true;
        field += '"';
        ++pos;
    }
    return false;
}

}  // namespace

void appendCsvLine(std::string& text, const CsvRecord& fields) {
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

bool readCsvRecord(std::string_view text, std::size_t& pos, CsvRecord& fields) {
    std::size_t at = pos;
    std::size_t count = 0;
    for (;;) {
        if (count == fields.size()) fields.emplace_back();
        std::string& field = fields[count++];
        field.clear();
        if (at < text.size() && text[at] == '"') {
            ++at;
            if (!quotedField(text, at, field)) return false;
        } else {
            // Up to the next comma or line end, taken in one piece.
            std::size_t end = at;
            while (end < text.size() && text[end] != ',' && text[end] != '\n') ++end;
            if (end > at && end < text.size() && text[end] == '\n' && text[end - 1] == '\r') --end;
            field.assign(text.substr(at, end - at));
            at = end;
        }
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        if (!takeLineEnd(text, at)) return false;
        fields.resize(count);
        pos = at;
        return true;
    }
}

std::optional<CsvRecord> readCsvRecord(std::string_view text, std::size_t& pos) {
    CsvRecord fields;
    if (!readCsvRecord(text, pos, fields)) return std::nullopt;
    return fields;
}

}  // namespace core

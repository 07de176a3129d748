#include "core/csv.h"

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
// closing one; nothing when the quote is never closed.
std::optional<std::string> quotedField(std::string_view text, std::size_t& pos) {
    std::string field;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != '"') {
            field += c;
        } else if (pos < text.size() && text[pos] == '"') {
            field += '"';
            ++pos;
        } else {
            return field;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string csvLine(const CsvRecord& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        if (!needsQuotes(fields[i])) {
            line += fields[i];
            continue;
        }
        line += '"';
        for (char c : fields[i]) line += c == '"' ? std::string("\"\"") : std::string(1, c);
        line += '"';
    }
    return line + "\r\n";
}

std::optional<CsvRecord> readCsvRecord(std::string_view text, std::size_t& pos) {
    std::size_t at = pos;
    CsvRecord fields;
    for (;;) {
        std::string field;
        if (at < text.size() && text[at] == '"') {
            ++at;
            auto quoted = quotedField(text, at);
            if (!quoted) return std::nullopt;
            field = std::move(*quoted);
        } else {
            // Up to the next comma or line end, taken in one piece.
            std::size_t end = at;
            while (end < text.size() && text[end] != ',' && text[end] != '\n') ++end;
            if (end > at && end < text.size() && text[end] == '\n' && text[end - 1] == '\r') --end;
            field.assign(text.substr(at, end - at));
            at = end;
        }
        fields.push_back(std::move(field));
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        if (!takeLineEnd(text, at)) return std::nullopt;
        pos = at;
        return fields;
    }
}

}  // namespace core

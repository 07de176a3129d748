#pragma once
// The manual's rules worked out the plain way, on the whole text at once:
// what the viewer's lazily read lines must equal. Used by the viewer's tests
// and its fuzz target.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/cp437.h"

namespace manual_model {

// The length of the well-formed UTF-8 character at the start of `s` and its
// code point, or 0.
inline size_t utf8Char(std::string_view s, char32_t& code) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    size_t length = b(0) >= 0xF0 ? 4 : b(0) >= 0xE0 ? 3 : b(0) >= 0xC0 ? 2 : 0;
    if (length == 0 || b(0) > 0xF4 || length > s.size()) return 0;
    code = b(0) & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (b(k) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// The manual's text in code page 437, before it is split into lines.
inline std::string codePage437(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::string out;
    bool multiByte = false;
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<uint8_t>(bytes[i]) < 0x80) {
            out.push_back(bytes[i++]);
            continue;
        }
        char32_t code;
        const size_t length = utf8Char(bytes.substr(i), code);
        if (length == 0) return std::string(bytes);  // not UTF-8: code page 437 already
        const auto glyph = core::cp437::fromUnicode(code);
        out.push_back(glyph && *glyph != '\r' && *glyph != '\n' ? static_cast<char>(*glyph) : '?');
        multiByte = true;
        i += length;
    }
    return multiByte ? out : std::string(bytes);
}

// The viewer's lines as stored, the empty one after the last included.
inline std::vector<std::string> lines(std::string_view bytes) {
    const std::string text = codePage437(bytes);
    const char end = text.find('\r') != std::string::npos ? '\r' : '\n';
    std::vector<std::string> out;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != end) {
            line.push_back(text[i]);
            continue;
        }
        out.push_back(line);
        line.clear();
        if (end == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (!line.empty()) out.push_back(line);
    out.push_back("");
    return out;
}

// A stored line as screen cells: each tab blanks to the next multiple of 8.
inline std::string cells(std::string_view line) {
    std::string out;
    for (char c : line) {
        if (c != '\t') out.push_back(c);
        else out.append(8 - out.size() % 8, ' ');
    }
    return out;
}

// Where `text` is found in the lines' cells: every line and column where it
// starts, overlapping ones included, in order. Case is ignored unless the
// text holds an upper-case letter.
inline std::vector<std::pair<size_t, size_t>> matches(const std::vector<std::string>& lines, std::string_view text) {
    bool ignoreCase = true;
    for (char c : text) ignoreCase = ignoreCase && !core::cp437::isUpperCase(static_cast<uint8_t>(c));
    const auto same = [&](char a, char b) {
        const auto x = static_cast<uint8_t>(a), y = static_cast<uint8_t>(b);
        return ignoreCase ? core::cp437::lowerCase(x) == core::cp437::lowerCase(y) : x == y;
    };
    std::vector<std::pair<size_t, size_t>> out;
    if (text.empty()) return out;
    for (size_t line = 0; line < lines.size(); ++line) {
        const std::string shown = cells(lines[line]);
        for (size_t at = 0; at + text.size() <= shown.size(); ++at)
            if (std::equal(text.begin(), text.end(), shown.begin() + static_cast<long>(at), same)) out.emplace_back(line, at);
    }
    return out;
}

}  // namespace manual_model

// Shaping the manual's bytes into the viewer's text and the print job.
#include "forms/manual_text.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/cp437.h"

namespace forms {

namespace {

// The code points of `bytes` when they are well-formed UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF); `multiByte` tells whether
// any character took more than one byte.
std::optional<std::u32string> decodeUtf8(std::string_view bytes, bool& multiByte) {
    std::u32string out;
    out.reserve(bytes.size());
    multiByte = false;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length;
        char32_t code, least;
        if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; least = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; least = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; least = 0x10000; }
        else return std::nullopt;
        if (i + static_cast<size_t>(length) > bytes.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        out.push_back(code);
        multiByte = true;
        i += static_cast<size_t>(length);
    }
    return out;
}

}  // namespace

std::string fromUtf8(std::string_view bytes) {
    bool multiByte = false;
    const std::optional<std::u32string> codes = decodeUtf8(bytes, multiByte);
    if (!codes || !multiByte) return std::string(bytes);
    std::string out;
    out.reserve(codes->size());
    for (char32_t code : *codes) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));  // ASCII and control bytes stay as they are
        } else {
            const std::optional<uint8_t> glyph = ui::cp437::fromUnicode(code);
            out.push_back(glyph ? static_cast<char>(*glyph) : '?');
        }
    }
    return out;
}

std::string manualText(std::string_view bytes) {
    const std::string text = fromUtf8(bytes);
    std::string out;
    out.reserve(text.size() + 1);
    bool lineOpen = false;  // characters taken since the last line end
    for (size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] == '\r') {
            lineOpen = false;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lineOpen = true;
        }
    }
    if (lineOpen) out.push_back('\r');
    return out;
}

std::string printJob(std::string_view doctext) {
    std::string out;
    out.reserve(doctext.size() + doctext.size() / 32 + 2);
    for (char c : doctext) {
        out.push_back(c);
        if (c == '\r') out.push_back('\n');
    }
    return out;
}

}  // namespace forms

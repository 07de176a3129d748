// Shaping the manual's bytes into the viewer's text and the print job. The
// loader hands over the file's bytes and gets them back as the text, so a
// large manual is never held twice while it is shaped.
#include "forms/manual_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/cp437.h"

namespace forms {

namespace {

bool isHigh(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// The position of the first byte at or after `from` that is not ASCII, or
// the size of `bytes`. Eight bytes are tested at once: a manual is mostly
// ASCII.
size_t nextHighByte(std::string_view bytes, size_t from) {
    constexpr uint64_t kHighBits = 0x8080808080808080;
    size_t i = from;
    for (; i + sizeof(uint64_t) <= bytes.size(); i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        word &= kHighBits;
        if (word == 0) continue;
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
        return i + static_cast<size_t>(bit) / 8;
    }
    while (i < bytes.size() && !isHigh(bytes[i])) ++i;
    return i;
}

// The multi-byte character starting at `at`: its length and its code point
// in `code`, or 0 when it is not well-formed UTF-8 (an overlong form, a
// surrogate, above U+10FFFF, cut short).
size_t decodeAt(std::string_view bytes, size_t at, char32_t& code) {
    const auto lead = static_cast<uint8_t>(bytes[at]);
    size_t length;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; least = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; least = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; least = 0x10000; }
    else return 0;
    if (length > bytes.size() - at) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(bytes[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Whether everything from `from` on is well-formed UTF-8.
bool validUtf8From(std::string_view bytes, size_t from) {
    for (size_t i = nextHighByte(bytes, from); i < bytes.size(); i = nextHighByte(bytes, i)) {
        char32_t code;
        const size_t length = decodeAt(bytes, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Applies the line rule in place: drops the LF right after each CR and ends
// an open last line with a CR.
void endLines(std::string& text) {
    char* const data = text.data();
    const size_t size = text.size();
    size_t in = 0, out = 0;
    while (in < size) {
        const void* cr = std::memchr(data + in, '\r', size - in);
        const size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) + 1 : size;
        if (out != in) std::memmove(data + out, data + in, end - in);
        out += end - in;
        in = end;
        if (cr && in < size && data[in] == '\n') ++in;
    }
    text.resize(out);
    if (!text.empty() && text.back() != '\r') text.push_back('\r');
}

}  // namespace

void toCodePage437(std::string& bytes) {
    const size_t first = nextHighByte(bytes, 0);
    if (first == bytes.size() || !validUtf8From(bytes, first)) return;
    // Every character shrinks to one byte, so the output never overtakes the input.
    size_t out = first;
    for (size_t in = first; in < bytes.size();) {
        char32_t code;
        in += decodeAt(bytes, in, code);
        const std::optional<uint8_t> glyph = core::cp437::fromUnicode(code);
        // A character whose glyph sits on CR or LF would break or join lines: it shows as '?'.
        const bool lineByte = glyph && (*glyph == '\r' || *glyph == '\n');
        bytes[out++] = glyph && !lineByte ? static_cast<char>(*glyph) : '?';
        const size_t high = nextHighByte(bytes, in);  // ASCII and control bytes stay as they are
        std::memmove(bytes.data() + out, bytes.data() + in, high - in);
        out += high - in;
        in = high;
    }
    bytes.resize(out);
}

std::string fromUtf8(std::string_view bytes) {
    std::string text(bytes);
    toCodePage437(text);
    return text;
}

void shapeManual(std::string& bytes) {
    toCodePage437(bytes);
    endLines(bytes);
}

std::string manualText(std::string_view bytes) {
    std::string text(bytes);
    shapeManual(text);
    return text;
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

/*
 * Decodes and encodes UTF-8 one character at a time. The reader sets the length from the lead
 * byte, takes six bits from each continuation byte and judges the finished code last. The writer
 * picks one to four bytes by the size of the code and does not check for surrogates, which the
 * reader would call Invalid.
 */
#include "core/text/utf8.h"

#include <algorithm>

namespace core {

Utf8Character readUtf8(std::string_view bytes) {
    using Kind = Utf8Character::Kind;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {Kind::Character, 1, lead};
    std::size_t length;
    char32_t code;
    char32_t least;
    // C0 and C1 could begin only overlong forms, and F5 upwards only codes above U+10FFFF, so they
    // fall through to Invalid.
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; least = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; least = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; least = 0x10000; }
    else return {Kind::Invalid, 1};
    for (std::size_t k = 1; k < length; ++k) {
        // The end is tested before the byte is read: E2 82 alone gives CutShort with 2, while E2
        // 41 gives Invalid with 1, leaving the 41 to be read as a character.
        if (k == bytes.size()) return {Kind::CutShort, k};
        const auto next = static_cast<unsigned char>(bytes[k]);
        if (!isUtf8Continuation(next)) return {Kind::Invalid, k};
        // E2 82 AC runs 0x2, 0x82, 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below the least of 0x800, and is refused as overlong.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {Kind::Invalid, length};
    return {Kind::Character, length, code};
}

std::size_t utf8Length(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isUtf8Continuation(static_cast<unsigned char>(c)); }));
}

std::size_t encodeUtf8(char32_t code, char (&bytes)[4]) {
    auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
    if (code < 0x80) {
        bytes[0] = byte(code);
        return 1;
    }
    if (code < 0x800) {
        bytes[0] = byte(0xC0 | (code >> 6));
        bytes[1] = byte(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        bytes[0] = byte(0xE0 | (code >> 12));
        bytes[1] = byte(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = byte(0x80 | (code & 0x3F));
        return 3;
    }
    bytes[0] = byte(0xF0 | (code >> 18));
    bytes[1] = byte(0x80 | ((code >> 12) & 0x3F));
    bytes[2] = byte(0x80 | ((code >> 6) & 0x3F));
    bytes[3] = byte(0x80 | (code & 0x3F));
    return 4;
}

void appendUtf8(std::string& out, char32_t code) {
    char bytes[4];
    out.append(bytes, encodeUtf8(code, bytes));
}

}  // namespace core

/*
 * Scans the text as UTF-8 first and returns it as it is when needsQuoting finds no control
 * character or malformed byte. Otherwise a second pass builds a $'...' word, copying other
 * multi-byte characters whole and sending the rest byte by byte to appendEscaped. Both passes step
 * by characterLength, where 0 marks a byte that starts no well-formed character.
 */
#include "core/text/terminal_text.h"

#include <algorithm>

#include "core/text/utf8.h"

namespace core {

namespace {

// The length of the well-formed UTF-8 character at `at`, or 0.
size_t characterLength(std::string_view text, size_t at) {
    const Utf8Character c = readUtf8(text.substr(at));
    return c.kind == Utf8Character::Kind::Character ? c.length : 0;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A C1 control: U+0080 to U+009F.
bool isC1(std::string_view text, size_t at, size_t length) {
    // U+0080 to U+009F encode as C2 80 to C2 9F; C2 A0 is the first character past them.
    return length == 2 && static_cast<unsigned char>(text[at]) == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

// Quotes and backslashes alone do not count, so "it's" comes back unchanged.
bool needsQuoting(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = characterLength(text, i);
        if (length == 0 || isC1(text, i, length) || (length == 1 && isControl(static_cast<unsigned char>(text[i]))))
            return true;
        i += length;
    }
    return false;
}

void appendHex(std::string& out, unsigned char c) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
}

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case 0x07: out += "\\a"; return;
        case 0x08: out += "\\b"; return;
        case 0x09: out += "\\t"; return;
        case 0x0A: out += "\\n"; return;
        case 0x0B: out += "\\v"; return;
        case 0x0C: out += "\\f"; return;
        case 0x0D: out += "\\r"; return;
        case 0x1B: out += "\\e"; return;
        case '\'': out += "\\'"; return;
        case '\\': out += "\\\\"; return;
    }
    if (isControl(c) || c >= 0x80) appendHex(out, c);
    else out += static_cast<char>(c);
}

}  // namespace

std::string terminalSafe(std::string_view text) {
    if (!needsQuoting(text)) return std::string(text);
    std::string out = "$'";
    for (size_t i = 0; i < text.size();) {
        const size_t length = characterLength(text, i);
        if (length > 1 && !isC1(text, i, length)) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // A malformed byte has length 0 but must still advance by one, or the loop would never
        // end. U+009B, two bytes long, becomes \xC2\x9B.
        for (size_t k = 0; k < std::max<size_t>(length, 1); ++k) appendEscaped(out, static_cast<unsigned char>(text[i + k]));
        i += std::max<size_t>(length, 1);
    }
    out += '\'';
    return out;
}

}  // namespace core

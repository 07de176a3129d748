/*
 * Translates between code page 437 bytes, Unicode code points, ASCII look-alikes and UTF-8. Going
 * from a byte to its glyph or fallback is an array lookup by range, while the way back searches a
 * sorted table built once from the same arrays plus the aliases. Letter case is worked out from
 * byte to code point, to the lower-case code point and back to a byte, and the results are kept in
 * a second table. The UTF-8 conversions at the end apply these lookups one character at a time.
 */
#include "core/text/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/text/utf8.h"

namespace core::cp437 {

namespace {

// Glyphs of the bytes 0x00-0x1F (0x00 as a blank) and 0x80-0xFF; 0x20-0x7E
// are ASCII, 0x7F is the house.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by the byte less 0x80, so the order is the mapping: 0xE4 is entry 0x64, which holds
// 0x03A3 (Sigma). buildReverse() reads this array too, which keeps both directions in step.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char16_t kHouse = 0x2302;

// Look-alikes that fonts and keyboards often produce instead of the glyph.
constexpr std::pair<char16_t, uint8_t> kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x03BC, 0xE6},  // Greek mu for micro sign
    {0x2126, 0xEA},  // Ohm sign for Omega
    {0x2211, 0xE4},  // n-ary sum for Sigma
    {0x2208, 0xEE},  // element-of for epsilon
    {0x2205, 0xED},  // empty set for phi
    {0x00F8, 0xED},  // o with stroke for phi
};

constexpr std::string_view kLowFallback = " oo****.#o#*****><|!PS_|^v><L-^v";
// One character per byte in byte order, so adding or dropping one shifts those after it: 0xC4 is
// entry 0x44, the '-' in the 0xC0 row.
constexpr std::string_view kHighFallback =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--%%!<>"   // 0xA0
    ":%#|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8fen"   // 0xE0
    "=+><||/~o..vn2# ";  // 0xF0
// Checks the totals, not the rows: one row too short and another too long would still pass.
static_assert(kLowFallback.size() == 32 && kHighFallback.size() == 128);

using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 128 + 31 + 1 + std::size(kAliases)>;

ReverseTable buildReverse() {
    ReverseTable table{};
    size_t n = 0;
    // Starts at 1 because byte 0 shows the same blank as 0x20, and fromUnicode() answers that code
    // before it looks here.
    for (int b = 1; b < 32; ++b) table[n++] = {kLow[b], static_cast<uint8_t>(b)};
    table[n++] = {kHouse, 0x7F};
    for (int b = 0; b < 128; ++b) table[n++] = {kHigh[b], static_cast<uint8_t>(0x80 + b)};
    for (auto [code, byte] : kAliases) table[n++] = {code, byte};
    // Pairs sort by code point first, the order the binary search in fromUnicode() needs.
    std::sort(table.begin(), table.end());
    return table;
}

// The lower-case letter of an upper-case one in the blocks the glyphs come
// from (Basic Latin, Latin-1, Greek), or the code point itself.
char32_t lowerOf(char32_t code) {
    // 0xD7 is the multiplication sign; adding 0x20 would make it the division sign, 0xF7. 0x3A2
    // below is an unassigned gap among the Greek capitals.
    const bool latin = (code >= U'A' && code <= U'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7);
    const bool greek = code >= 0x391 && code <= 0x3A9 && code != 0x3A2;
    return latin || greek ? code + 0x20 : code;
}

struct CaseTable {
    std::array<uint8_t, 256> lower{};
    std::array<bool, 256> upper{};
};

CaseTable buildCases() {
    CaseTable t;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const char32_t code = toUnicode(byte);
        const char32_t lower = lowerOf(code);
        t.upper[byte] = lower != code;
        // Ç, byte 0x80, is 0xC7; its lower case 0xE7 is byte 0x87. Γ, byte 0xE2, leads to 0x3B3,
        // which has no byte, so it counts as upper case but keeps its own byte.
        t.lower[byte] = t.upper[byte] ? fromUnicode(lower).value_or(byte) : byte;
    }
    return t;
}

// Built on first use. buildCases() can call toUnicode() and fromUnicode() because neither of them
// comes back here.
const CaseTable& cases() {
    static const CaseTable table = buildCases();
    return table;
}

}  // namespace

uint8_t lowerCase(uint8_t byte) { return cases().lower[byte]; }

bool isUpperCase(uint8_t byte) { return cases().upper[byte]; }

char32_t toUnicode(uint8_t byte) {
    if (byte < 0x20) return kLow[byte];
    if (byte < 0x7F) return byte;
    if (byte == 0x7F) return kHouse;
    return kHigh[byte - 0x80];
}

std::optional<uint8_t> fromUnicode(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<uint8_t>(code);
    static const ReverseTable reverse = buildReverse();
    // Byte 0 in the search pair sorts before an entry with the same code, so the search lands on
    // that entry if there is one. Control codes and 0x7F have none and give nullopt.
    auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, uint8_t>{code, 0});
    if (it == reverse.end() || it->first != code) return std::nullopt;
    return it->second;
}

char asciiFallback(uint8_t byte) {
    if (byte < 0x20) return kLowFallback[byte];
    if (byte < 0x7F) return static_cast<char>(byte);
    if (byte == 0x7F) return '^';
    return kHighFallback[byte - 0x80];
}

char32_t displayGlyph(uint8_t byte, bool unicode) {
    return unicode ? toUnicode(byte) : static_cast<char32_t>(asciiFallback(byte));
}

std::string toUtf8(std::string_view bytes) {
    std::string out;
    // A lower bound: a glyph outside ASCII takes two or three bytes.
    out.reserve(bytes.size());
    for (char byte : bytes) core::appendUtf8(out, toUnicode(static_cast<uint8_t>(byte)));
    return out;
}

std::string fromUtf8(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const Utf8Character c = readUtf8(text);
        const std::optional<uint8_t> byte =
            c.kind == Utf8Character::Kind::Character ? fromUnicode(c.code) : std::nullopt;
        // One '?' stands for each piece readUtf8() reports, so a character broken off after two
        // bytes gives one mark, not two.
        bytes += byte ? static_cast<char>(*byte) : '?';
        // At least one byte is taken off each time, so the loop ends even on a length of 0.
        text.remove_prefix(std::max<std::size_t>(c.length, 1));
    }
    return bytes;
}

}  // namespace core::cp437

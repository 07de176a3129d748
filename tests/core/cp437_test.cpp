#include "core/text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace core::cp437 {
namespace {

TEST(Cp437, GlyphsBothWays) {
    struct { uint8_t byte; char32_t code; } const table[] = {
        {0x01, U'☺'}, {0x03, U'♥'}, {0x10, U'►'}, {0x1F, U'▼'}, {'A', U'A'}, {0x7F, U'⌂'},
        {0x80, U'Ç'}, {0x82, U'é'}, {0x9E, U'₧'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'},
        {0xC4, U'─'}, {0xC9, U'╔'}, {0xD6, U'╓'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'},
        {0xFB, U'√'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    // The byte is cast to int for the message because a uint8_t would be printed as a character.
    for (auto [byte, code] : table) {
        EXPECT_EQ(toUnicode(byte), code) << int(byte);
        EXPECT_EQ(fromUnicode(code), byte) << int(byte);
    }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
    std::set<char32_t> seen;
    // Starts at 1 because byte 0 shares the blank with 0x20, so it neither has a glyph of its own
    // nor leads back to itself.
    for (int b = 1; b < 256; ++b) {
        char32_t code = toUnicode(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(code).second) << "glyph of " << b << " used twice";
        EXPECT_EQ(fromUnicode(code), b);
    }
}

TEST(Cp437, NulShowsAsBlankAndBlankStaysSpace) {
    EXPECT_EQ(toUnicode(0x00), U' ');
    EXPECT_EQ(fromUnicode(U' '), 0x20);
}

TEST(Cp437, LookAlikesAndStrangers) {
    // Byte 0xE1 shows as the sharp s, yet a beta is accepted for it as well, so this direction
    // takes more characters than toUnicode gives out. Control characters are refused: U+007F does
    // not become byte 0x7F, whose glyph is the house.
    EXPECT_EQ(fromUnicode(U'β'), 0xE1);
    EXPECT_EQ(fromUnicode(U'\u2126'), 0xEA);  // Ohm sign
    EXPECT_EQ(fromUnicode(U'€'), std::nullopt);
    EXPECT_EQ(fromUnicode(U'\u0007'), std::nullopt);
    EXPECT_EQ(fromUnicode(U'\u007F'), std::nullopt);
    EXPECT_EQ(fromUnicode(U'\u0085'), std::nullopt);
    EXPECT_EQ(fromUnicode(U'\U0001F600'), std::nullopt);
}

TEST(Cp437, FallbackIsAlwaysPrintableAscii) {
    for (int b = 0; b < 256; ++b) {
        char c = asciiFallback(static_cast<uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
    }
}

TEST(Cp437, FallbackLooksLikeTheGlyph) {
    struct { uint8_t byte; char ascii; } const table[] = {
        {'a', 'a'}, {0x00, ' '}, {0x10, '>'}, {0x18, '^'}, {0x82, 'e'}, {0x8E, 'A'}, {0xA4, 'n'},
        {0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '='}, {0xC9, '+'}, {0xD6, '+'}, {0xC5, '+'},
        {0xB0, ':'}, {0xDB, '#'}, {0xFF, ' '},
    };
    for (auto [byte, ascii] : table) EXPECT_EQ(asciiFallback(byte), ascii) << int(byte);
}

TEST(Cp437, DisplayGlyphFollowsTheTerminal) {
    EXPECT_EQ(displayGlyph(0xC9, true), U'╔');
    EXPECT_EQ(displayGlyph(0xC9, false), U'+');
    EXPECT_EQ(displayGlyph(0x00, true), U' ');
}

// Every capital of the code page, written out by hand: those with a small
// letter beside it, and those without one.
TEST(Cp437, LetterCaseOfTheGlyphs) {
    const std::pair<char32_t, char32_t> pairs[] = {
        {U'Ç', U'ç'}, {U'Ü', U'ü'}, {U'É', U'é'}, {U'Ä', U'ä'}, {U'Å', U'å'}, {U'Æ', U'æ'},
        {U'Ö', U'ö'}, {U'Ñ', U'ñ'}, {U'Σ', U'σ'}, {U'Φ', U'φ'},
    };
    // Collects each capital as it is checked. The loop over all 256 bytes below then requires
    // isUpperCase to be true for exactly these, so a byte wrongly taken for a capital fails too.
    std::set<uint8_t> capitals;
    for (auto [upper, lower] : pairs) {
        const uint8_t u = *fromUnicode(upper), l = *fromUnicode(lower);
        EXPECT_EQ(lowerCase(u), l) << int(u);
        EXPECT_EQ(lowerCase(l), l) << int(l);
        capitals.insert(u);
    }
    for (char32_t alone : {U'Γ', U'Θ', U'Ω'}) {
        const uint8_t u = *fromUnicode(alone);
        EXPECT_EQ(lowerCase(u), u) << "no small letter in the code page";
        capitals.insert(u);
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(lowerCase(static_cast<uint8_t>(c)), c - 'A' + 'a');
        capitals.insert(static_cast<uint8_t>(c));
    }
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(isUpperCase(static_cast<uint8_t>(b)), capitals.count(static_cast<uint8_t>(b)) == 1)
            << "byte " << b << ": " << static_cast<uint32_t>(toUnicode(static_cast<uint8_t>(b)));
    EXPECT_EQ(lowerCase(0xE1), 0xE1) << "sharp s is small already";
    // The bracket comes right after Z in ASCII, so a range that ran one too far would turn it into
    // a brace.
    EXPECT_EQ(lowerCase('['), '[');
}

TEST(Cp437, Utf8OfOneTwoAndThreeByteGlyphs) {
    struct { const char* bytes; const char* utf8; } const table[] = {
        {"Blue van, 2", "Blue van, 2"},
        {"Caf\x82", "Caf\u00E9"},             // two bytes
        {"\xFF", "\u00A0"},                   // no-break space
        {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},  // three bytes each
        {"\x01\x7F", "\u263A\u2302"},         // the PC's symbols for control positions
        {"", ""},
    };
    for (auto [bytes, utf8] : table) EXPECT_EQ(toUtf8(bytes), utf8) << bytes;
    // The length is given because a plain C string would end at the NUL.
    EXPECT_EQ(toUtf8(std::string_view("\0a", 2)), " a");
    for (int byte = 0; byte < 256; ++byte) {
        // Each byte's UTF-8 decodes back to its glyph.
        const std::string utf8 = toUtf8(std::string(1, static_cast<char>(byte)));
        char32_t code = static_cast<unsigned char>(utf8[0]);
        // A lead byte carries 5 bits here and 4 in the three-byte form, and each following byte
        // adds 6. For é, C3 A9 gives 0x03 << 6 | 0x29 = 0xE9. The masks also clear the sign bits
        // of a negative char.
        if (utf8.size() == 2) code = ((code & 0x1F) << 6) | (utf8[1] & 0x3F);
        if (utf8.size() == 3) code = ((code & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
        EXPECT_EQ(code, toUnicode(static_cast<uint8_t>(byte))) << byte;
    }
}

// Text from outside as the screen and the printer show it.
TEST(Cp437, Utf8FromOutsideInTheCodePage) {
    // A character that cannot be shown becomes one question mark, however many bytes it took. Some
    // literals are split because a hex escape would otherwise swallow a following letter such as
    // d.
    const std::pair<std::string_view, std::string_view> table[] = {
        {"Caf\xC3\xA9 \xE2\x94\x80", "Caf\x82 \xC4"},             // é and a line: the code page has both
        {"\xC5\x81\xC3\xB3""d\xC5\xBA", "?\xA2""d?"},              // Ł and ź it lacks
        {"a\tb\x7F" "c\xC2\x85", "a?b?c?"},                         // control characters, C1 too
        {"\xFF" "x\xE2\x82", "?x?"},                                  // bytes that are no UTF-8, cut short at the end
        {"", ""},
    };
    for (auto [utf8, bytes] : table) EXPECT_EQ(fromUtf8(utf8), bytes) << utf8;
    // Byte 0x7F survives the round trip because toUtf8 writes it as the house glyph, while a raw
    // 0x7F from outside becomes a question mark.
    for (int byte = 0x20; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(fromUtf8(toUtf8(one)), one) << byte;
    }
}

}  // namespace
}  // namespace core::cp437

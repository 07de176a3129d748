#include "core/cp437.h"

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
    for (auto [byte, code] : table) {
        EXPECT_EQ(toUnicode(byte), code) << int(byte);
        EXPECT_EQ(fromUnicode(code), byte) << int(byte);
    }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
    std::set<char32_t> seen;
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

}  // namespace
}  // namespace core::cp437

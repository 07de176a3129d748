// The one UTF-8 reader and writer the keys, the manual and the quoting share.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/text/utf8.h"

namespace {

using Kind = core::Utf8Character::Kind;

TEST(Utf8, ReadsOneCharacterAndSaysHowFarABadOneGoes) {
    struct Case {
        std::string bytes;
        Kind kind;
        size_t length;
        char32_t code;
    };
    // For a character, length is what it takes up and code its value: E2 82 AC gives 2, 02 and 2C,
    // put together as 20AC. For an invalid sequence, length counts the bytes up to the first that
    // does not fit (F0 9F 28 gives 2), or the whole sequence when its shape is right but its value
    // is not allowed.
    const Case cases[] = {
        {"A", Kind::Character, 1, U'A'},
        {"\xC3\xA9x", Kind::Character, 2, U'\u00E9'},  // only the first character
        {"\xE2\x82\xAC", Kind::Character, 3, U'\u20AC'},
        {"\xF0\x9F\x98\x80", Kind::Character, 4, U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", Kind::Character, 4, U'\U0010FFFF'},
        {"\xE2\x82", Kind::CutShort, 2, 0},
        {"\xF0", Kind::CutShort, 1, 0},
        {"\x80", Kind::Invalid, 1, 0},          // a continuation byte alone
        {"\xC1\xBF", Kind::Invalid, 1, 0},      // a lead that is always overlong
        {"\xF5\x80\x80\x80", Kind::Invalid, 1, 0},
        {"\xE2\x28\xA1", Kind::Invalid, 1, 0},  // broken off after its lead
        {"\xF0\x9F\x28", Kind::Invalid, 2, 0},
        {"\xE0\x80\xAF", Kind::Invalid, 3, 0},  // overlong
        {"\xED\xA0\x80", Kind::Invalid, 3, 0},  // a surrogate
        {"\xF4\x90\x80\x80", Kind::Invalid, 4, 0},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        const core::Utf8Character got = core::readUtf8(c.bytes);
        EXPECT_EQ(got.kind, c.kind) << testing::PrintToString(c.bytes);
        EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
        // A code is compared for whole characters alone; the 0 in the other rows claims nothing.
        if (c.kind == Kind::Character) {
            EXPECT_EQ(got.code, c.code) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(Utf8, WritesWhatItReadsBackAtEveryLengthsEdge) {
    // The values sit on both sides of each change of length: 7F takes one byte and 80 two, 7FF two
    // and 800 three, 10000 four.
    for (char32_t code : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string text;
        core::appendUtf8(text, code);
        const core::Utf8Character back = core::readUtf8(text);
        EXPECT_EQ(back.kind, Kind::Character) << static_cast<uint32_t>(code);
        EXPECT_EQ(back.code, code);
        EXPECT_EQ(back.length, text.size());
        // Characters are counted, not bytes: for U+10FFFF the text has 4 + 2 + 4 bytes and still
        // counts 4.
        EXPECT_EQ(core::utf8Length(text + "ab" + text), 4u);
    }
}

}  // namespace

/*
 * Checks the conversion of code page 437 bytes to UTF-8 for printing, with one function for a
 * job's text and another for its name. They differ in the treatment of layout bytes, and the name
 * is also limited in length.
 */
#include "printing/job_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    // A std::string rather than a C string, so that a case can hold a NUL in the middle.
    std::string cp437;
    std::string utf8;
};

// Tab, CR, LF and form feed pass through because they lay out the page. Other control bytes turn
// into glyphs, so 0x1B comes out as a left arrow and not as an escape.
TEST(JobText, GlyphsBecomeUtf8AndLineEndsStay) {
    const Case cases[] = {
        {"ASCII", "Blue van 1234", "Blue van 1234"},
        {"e acute, stored as 0x82", "Caf\x82", "Caf\xC3\xA9"},
        {"line and page ends, tab", "a\tb\r\n\r\n\fc\r\n", "a\tb\r\n\r\n\fc\r\n"},
        {"shades and blocks", "\xB0\xB1\xDB", "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x88"},
        {"other controls show their glyph", "\x01\x1B\x08", "\xE2\x98\xBA\xE2\x86\x90\xE2\x97\x98"},
        {"NUL is a blank", std::string("a\0b", 3), "a b"},
        {"house and no-break space", "\x7F\xFF", "\xE2\x8C\x82\xC2\xA0"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(printing::utf8Text(c.cp437), c.utf8) << c.what;
}

TEST(JobText, NamesShowEveryByteAsItsGlyph) {
    // The last literal is split before its "b", which would otherwise be read as another digit of
    // the hex escape.
    const Case cases[] = {
        {"summary name", "pxm summary: Caf\x82", "pxm summary: Caf\xC3\xA9"},
        {"control bytes are glyphs in a name", "a\r\n\tb", "a\xE2\x99\xAA\xE2\x97\x99\xE2\x97\x8B" "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(printing::utf8Name(c.cp437), c.utf8) << c.what;
}

// The limit is 255 bytes of UTF-8, not 255 characters, and a glyph that would cross it is dropped
// whole.
TEST(JobText, LongNamesAreCutAtACharactersEnd) {
    struct Cut {
        const char* what;
        std::string cp437;
        std::string utf8;
    } const cases[] = {
        {"ASCII", std::string(300, 'a'), std::string(255, 'a')},
        {"exactly full", std::string(255, 'a'), std::string(255, 'a')},
        // 254 bytes, and the two of the e acute would make 256.
        {"two-byte glyph at the end", std::string(254, 'a') + "\x82", std::string(254, 'a')},
        // 85 glyphs of three bytes fill 255 exactly.
        {"three-byte glyphs", std::string(100, '\xB0'), [] {
             // An 86th glyph would bring the name to 258 bytes.
             std::string s;
             for (int i = 0; i < 85; ++i) s += "\xE2\x96\x91";
             return s;
         }()},
    };
    for (const Cut& c : cases) EXPECT_EQ(printing::utf8Name(c.cp437), c.utf8) << c.what;
}

}  // namespace

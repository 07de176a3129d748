/*
 * Checks that a CSV record survives the trip to text and back: csvLine renders the fields as one
 * line ended by CRLF, and readCsvRecord parses from a position that it moves past the record it
 * accepted. Calls sharing that position walk through a text. A malformed or unfinished record
 * gives nullopt and leaves the position where it was.
 */
#include "core/text/csv.h"

#include <gtest/gtest.h>

namespace {

using core::CsvRecord;

TEST(CsvLine, QuotesOnlyWhatNeedsIt) {
    struct Case {
        CsvRecord fields;
        const char* line;
    };
    // A single empty field is written as a bare line end, so an empty line reads back as one
    // field, not as none.
    const Case cases[] = {
        {{"a", "b", ""}, "a,b,\r\n"},
        {{"Van, blue"}, "\"Van, blue\"\r\n"},
        {{"12\" wheels", "x"}, "\"12\"\" wheels\",x\r\n"},
        {{"two\r\nlines"}, "\"two\r\nlines\"\r\n"},
        {{"lf\nonly"}, "\"lf\nonly\"\r\n"},
        {{" blanks kept "}, " blanks kept \r\n"},
        {{"\xC3\xA9t\xC3\xA9"}, "\xC3\xA9t\xC3\xA9\r\n"},
        {{""}, "\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::csvLine(c.fields), c.line);
        std::size_t pos = 0;
        const std::string line = c.line;
        EXPECT_EQ(core::readCsvRecord(line, pos), c.fields) << c.line;
        EXPECT_EQ(pos, line.size()) << c.line;
    }
}

TEST(CsvRead, RecordsOneAfterAnother) {
    // The three quotes in a row are a doubled quote inside the field followed by the closing one.
    const std::string text = "a,\"b,\"\"c\"\"\"\r\nd\ne,f\r\n";
    std::size_t pos = 0;
    EXPECT_EQ(core::readCsvRecord(text, pos), (CsvRecord{"a", "b,\"c\""}));
    EXPECT_EQ(core::readCsvRecord(text, pos), (CsvRecord{"d"}));
    EXPECT_EQ(core::readCsvRecord(text, pos), (CsvRecord{"e", "f"}));
    EXPECT_EQ(pos, text.size());
}

TEST(CsvRead, MalformedRecordsLeaveThePositionAlone) {
    const char* cases[] = {
        "a,b",                // no line end: cut short
        "a,\"b\r\n",          // quote never closed
        "a,\"b\"c\r\n",       // text after the closing quote
        "\"",                 // a lone quote
        "a,\"b\"\"\r\n",      // the last quote is a doubled one: still open
        "a,b\r",              // CR without its LF at the end
    };
    for (const char* text : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(core::readCsvRecord(text, pos), std::nullopt) << text;
        EXPECT_EQ(pos, 0u) << text;
    }
}

}  // namespace

// The viewer's search engine: what it finds in the cells as shown, how it
// steps and wraps, how it numbers the matches, and which columns it marks,
// against the plain model of tests/support/manual_model.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/cp437.h"
#include "forms/manual_search.h"
#include "core/manual/manual_text.h"
#include "support/manual_model.h"

namespace {

using forms::ManualSearch;
using forms::Needle;
using forms::TextPlace;
using Places = std::vector<std::pair<size_t, size_t>>;

// The block size decides where the bytes are cut into blocks. The tests pass small or odd sizes to
// put a cut inside a CR LF, a UTF-8 character or a match, and they expect the same matches as with
// the default size.
std::shared_ptr<const core::ManualText> manual(std::string bytes, size_t block = core::ManualText::kBlock) {
    return std::make_shared<const core::ManualText>(core::bytesInMemory(std::move(bytes)), block);
}

// Every match from the top with `after`, until it wraps.
Places walkForward(const ManualSearch& s) {
    Places out;
    // The walk starts with `atOrAfter`, because `after` would skip a match that lies at the very
    // top. It ends at the first step that wraps, which is step 2 when there is a single match. The
    // limit of total + 1 steps stops a search that never reports a wrap, and the one match too
    // many then shows in the comparison.
    auto m = s.atOrAfter({0, 0});
    for (uint64_t n = 1; m && !(n > 1 && m->wrapped) && n <= s.total() + 1; m = s.after(m->at), ++n) {
        EXPECT_EQ(m->number, n) << s.text();
        out.emplace_back(m->at.line, m->at.column);
    }
    return out;
}

// Every match from the last one back with `before`, in the manual's order.
Places walkBackward(const ManualSearch& s) {
    Places out;
    // Nothing can start before {0, 0}, so this one call leads to the last match, or gives no value
    // when the manual has no match.
    auto m = s.before({0, 0});
    if (!m) return out;
    EXPECT_TRUE(m->wrapped) << "before the top lies the last match";
    // The walk takes exactly `total()` steps, so a wrong total gives a list of the wrong length.
    // Each match goes in at the front because the steps run from last to first.
    for (uint64_t n = s.total(); n > 0; --n) {
        EXPECT_EQ(m->number, n) << s.text();
        out.insert(out.begin(), {m->at.line, m->at.column});
        m = s.before(m->at);
        // The step just taken left match n. Only the step that leaves match 1 goes past the top,
        // so the flag must be set for n == 1 and clear for the rest.
        EXPECT_EQ(m->wrapped, n == 1) << s.text();
    }
    return out;
}

// Places count cells on the screen, not bytes. In "ab\tc" the letters take columns 0 and 1, the
// tab fills 2 to 7 and c stands at 8, so " c" is found at 7. A two-byte UTF-8 character takes one
// cell, so the é of "café" is at column 3. An LF ends a line in the manual that has no CR LF, but
// in "ab\ncd\r\n" it is an ordinary cell that a search text can contain.
TEST(ManualSearch, FindsWhatTheViewerShows) {
    struct Case {
        const char* name;
        std::string bytes, text;
        Places found;
    } const cases[] = {
        {"CR LF lines", "one fuel\r\ntwo\r\nfuel\r\n", "fuel", {{0, 4}, {2, 0}}},
        {"LF only", "fuel\nno\nfuel fuel\n", "fuel", {{0, 0}, {2, 0}, {2, 5}}},
        {"a lone LF is a cell, not a line end", "ab\ncd\r\n", "b\nc", {{0, 1}}},
        {"no match across a line end", "ab\r\ncd\r\n", "bc", {}},
        {"nor across CR LF with no CR in the text", "ab\r\ncd", "b\r\nc", {}},
        {"byte-order mark is not shown", "\xEF\xBB\xBF" "fuel\r\n", "fuel", {{0, 0}}},
        {"a tab is blanks to the next stop", "a\tb\r\n", "a       b", {{0, 0}}},
        {"a blank inside a tab's run", "ab\tc\r\n", " c", {{0, 7}}},
        {"the tab character itself is not shown", "a\tb\r\n", "\t", {}},
        {"UTF-8 is found as its code page 437 glyph", "caf\xC3\xA9 au lait\r\n", "\x82 au", {{0, 3}}},
        {"a column after a UTF-8 character is one cell", "\xC3\xA9\xC3\xA9x\r\n", "x", {{0, 2}}},
        {"code page 437 bytes as they are", "caf\x82\r\n", "f\x82", {{0, 2}}},
        {"overlapping matches all count", "aaaa\r\n", "aa", {{0, 0}, {0, 1}, {0, 2}}},
        {"many on one line", "x.x.x.x.x\r\n", "x", {{0, 0}, {0, 2}, {0, 4}, {0, 6}, {0, 8}}},
        {"first and last line", "end\r\nmiddle\r\nthe end", "end", {{0, 0}, {2, 4}}},
        {"past the last visible column", std::string(90, '.') + "far\r\n", "far", {{0, 90}}},
        {"none", "nothing here\r\n", "fuel", {}},
        {"longer than every line", "ab\r\nabc\r\n", "abcd", {}},
        {"empty manual line between", "fuel\r\n\r\nfuel\r\n", "fuel", {{0, 0}, {2, 0}}},
    };
    // A block of 1 byte cuts every CR LF and every UTF-8 character in two, and a block of 3 moves
    // the cuts to other places. The matches may not depend on where the cuts fall.
    for (const Case& c : cases)
        for (size_t block : {core::ManualText::kBlock, size_t{1}, size_t{3}}) {
            const ManualSearch s(manual(c.bytes, block), c.text);
            EXPECT_EQ(walkForward(s), c.found) << c.name << ", block " << block;
            EXPECT_EQ(walkBackward(s), c.found) << c.name << ", block " << block;
            EXPECT_EQ(s.total(), c.found.size()) << c.name;
            // This checks the table itself: the model knows nothing of blocks, so if it disagrees
            // with `found`, the expected places or the model are wrong rather than the search.
            EXPECT_EQ(manual_model::matches(manual_model::lines(c.bytes), c.text), c.found) << c.name << ": the model";
        }
}

// Smart case: lower-case text finds any case, a capital makes it exact; the
// accented capitals of the code page count as capitals.
TEST(ManualSearch, IgnoresCaseUnlessTheTextHasACapital) {
    // Here `found` is a count of matches, not their places. Some literals are split, as in "\x81"
    // "ber", because a hex escape takes in every hex digit that follows and would swallow the b
    // and the e.
    struct Case {
        std::string text, cells;
        size_t found;
    } const cases[] = {
        {"fuel", "FUEL Fuel fuel fUeL", 4},
        {"Fuel", "FUEL Fuel fuel fUeL", 1},
        {"FUEL", "FUEL Fuel fuel", 1},
        {"caf\x82", "CAF\x90 caf\x82", 2},       // é finds É
        {"CAF\x90", "CAF\x90 caf\x82", 1},       // É is a capital
        {"\x81" "ber", "\x9A" "BER \x81" "ber", 2},  // ü finds Ü
        {"\xE5", "\xE4\xE5", 2},                 // σ finds Σ
        {"\xE2", "\xE2 g", 1},                   // Γ: a capital without a small letter here
        {"1.5", "1.5 1x5", 1},                   // no pattern characters
        {"a b", "A B a  b", 1},
    };
    for (const Case& c : cases) {
        const ManualSearch s(manual(c.cells + "\r\n"), c.text);
        EXPECT_EQ(s.total(), c.found) << c.text;
        // The rule is checked apart from the counts: one capital anywhere in the text turns
        // folding off. The cast matters because `char` may be signed, and codes from 0x80 up would
        // then reach `isUpperCase` as negative numbers.
        EXPECT_EQ(Needle(c.text).ignoresCase(),
                  std::none_of(c.text.begin(), c.text.end(),
                               [](char k) { return core::cp437::isUpperCase(static_cast<uint8_t>(k)); }));
    }
}

// Every match, found the plain way: each start compared whole.
std::vector<size_t> plainMatches(const std::string& cells, const std::string& text) {
    // The needle is asked only whether case counts. Its own matching is not used, so a mistake
    // there cannot hide by appearing on both sides of the comparison.
    const Needle needle(text);
    const auto fold = [&](char c) {
        return needle.ignoresCase() ? core::cp437::lowerCase(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c);
    };
    std::vector<size_t> out;
    // The bound is written as a sum because `cells.size() - text.size()` would wrap round to a
    // huge number for a line shorter than the text. Moving on by one cell, not by the text's
    // length, keeps overlaps: "aa" in "aaaa" gives 0, 1 and 2.
    for (size_t at = 0; at + text.size() <= cells.size(); ++at) {
        size_t i = 0;
        while (i < text.size() && fold(cells[at + i]) == fold(text[i])) ++i;
        if (i == text.size()) out.push_back(at);
    }
    return out;
}

// Texts that repeat (runs of one letter, a period with a different end),
// that almost repeat, and that do not: each match found once, in order, the
// matches that overlap included.
TEST(ManualSearch, FindsEveryMatchOfTextsThatRepeat) {
    // The run of 38 letters is searched in a line of 79, where it starts at each column from 0 to
    // 41, since 79 - 38 = 41. Texts such as "Ab" and "AAAA" contain a capital and so take the
    // exact-case path through the same lines.
    std::vector<std::string> texts = {"a", "aa", std::string(38, 'a'), "ab", "aab", "aba", "abab", "ababa", "abaab",
                                      "abacaba", "baaaa", "aaaab", "Ab", "AAAA", "zanzibar", "abcabcabd"};
    unsigned seed = 7;
    // A small generator with a fixed seed, so that a failure comes back on the next run. The comma
    // updates the seed first and then yields 0, 1 or 2 from its upper bits, as the low bits of
    // such a generator repeat after a short period. The unsigned overflow is well defined.
    const auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) % 3; };
    for (int k = 0; k < 40; ++k) {
        std::string text;
        // The length runs from 1 to 1 + 2 + 2 * 3 = 9, so no text is empty. With only a, b and A
        // to draw from, the texts repeat themselves often, and those with an A are matched
        // exactly.
        for (size_t n = 1 + next() + next() * 3; n > 0; --n) text += "abA"[next()];
        texts.push_back(text);
    }
    std::vector<std::string> cells = {std::string(79, 'a'), "aAaAaAbaab", "abababababa", "abaabaabaab",
                                      "xyz", "", "zanzibazanzibarZANZIBARzanzibarr rab"};
    for (int k = 0; k < 40; ++k) {
        std::string line;
        for (int n = 0; n < 60; ++n) line += "abA"[next()];
        cells.push_back(line);
    }
    for (const std::string& text : texts)
        for (const std::string& line : cells) {
            std::vector<size_t> found;
            // The callback returns true each time so that the scan goes on to the end of the line.
            // The order of `found` counts too, because the plain list is ascending.
            Needle(text).forEach(line, [&](size_t at) {
                found.push_back(at);
                return true;
            });
            EXPECT_EQ(found, plainMatches(line, text)) << "'" << text << "' in '" << line << "'";
            const std::vector<size_t> plain = plainMatches(line, text);
            // `find` must also work from the middle of a line. In the line of 79 letters the
            // search starts at 26, and the result is still counted from the start of the line, not
            // from there. An empty line or a start past the last match gives npos.
            const size_t from = line.size() / 3;
            const auto first = std::lower_bound(plain.begin(), plain.end(), from);
            EXPECT_EQ(Needle(text).find(line, from), first == plain.end() ? std::string::npos : *first) << text;
        }
}

// n and N from the caret: a match at the caret is the current one, the next
// lies after it, the previous before it; past either end they wrap.
TEST(ManualSearch, StepsFromTheCaretAndWraps) {
    // The four matches are 1 at {0, 2}, 2 at {1, 0}, 3 at {1, 7} and 4 at {3, 0}. Only where a
    // match starts counts: with the caret at {1, 1}, inside match 2, the previous match is match 2
    // itself and the next is match 3.
    const ManualSearch s(manual("a fuel\r\nfuel b fuel\r\nnone\r\nfuel\r\n"), "fuel");
    struct Case {
        const char* name;
        TextPlace caret;
        TextPlace atOrAfter, after, before;
        bool wrapsAfter, wrapsBefore;
        uint64_t numberAfter, numberBefore;
    } const cases[] = {
        {"at the top", {0, 0}, {0, 2}, {0, 2}, {3, 0}, false, true, 1, 4},
        {"on the first match", {0, 2}, {0, 2}, {1, 0}, {3, 0}, false, true, 2, 4},
        {"inside a match", {1, 1}, {1, 7}, {1, 7}, {1, 0}, false, false, 3, 2},
        {"between matches on a line", {1, 5}, {1, 7}, {1, 7}, {1, 0}, false, false, 3, 2},
        {"on a line without one", {2, 2}, {3, 0}, {3, 0}, {1, 7}, false, false, 4, 3},
        {"on the last match", {3, 0}, {3, 0}, {0, 2}, {1, 7}, true, false, 1, 3},
        {"past the last", {4, 0}, {0, 2}, {0, 2}, {3, 0}, true, false, 1, 4},
    };
    for (const Case& c : cases) {
        const auto first = s.atOrAfter(c.caret), next = s.after(c.caret), previous = s.before(c.caret);
        // An assertion that ends the test, since the lines below read through all three results.
        ASSERT_TRUE(first && next && previous) << c.name;
        EXPECT_EQ(first->at, c.atOrAfter) << c.name;
        EXPECT_EQ(next->at, c.after) << c.name;
        EXPECT_EQ(next->wrapped, c.wrapsAfter) << c.name;
        EXPECT_EQ(next->number, c.numberAfter) << c.name;
        EXPECT_EQ(previous->at, c.before) << c.name;
        EXPECT_EQ(previous->wrapped, c.wrapsBefore) << c.name;
        EXPECT_EQ(previous->number, c.numberBefore) << c.name;
    }
    const ManualSearch one(manual("only fuel here\r\n"), "fuel");
    EXPECT_TRUE(one.after({0, 5})->wrapped) << "the one match is found again past the end";
    EXPECT_EQ(one.after({0, 5})->at, (TextPlace{0, 5}));
    const ManualSearch none(manual("nothing\r\n"), "fuel");
    EXPECT_FALSE(none.atOrAfter({0, 0}) || none.after({0, 0}) || none.before({0, 0}));
    // An empty text matches nothing, rather than matching at every cell.
    const ManualSearch empty(manual("x\r\n"), "");
    EXPECT_EQ(empty.total(), 0u);
}

// Thousands of lines: the counts per stretch of lines carry the numbering
// and the steps across stretches with no match at all.
TEST(ManualSearch, NumbersAndStepsAcrossStretchesOfLines) {
    std::string bytes;
    // Three hits lie on neighbouring lines and the others far apart, so a step may have to cross
    // thousands of lines without a match. The last line, 9999, has none, so the step from 9998
    // runs off the end before it wraps.
    const std::vector<size_t> hits = {0, 1023, 1024, 1025, 5000, 9998};
    for (size_t line = 0; line < 10000; ++line)
        bytes += (std::find(hits.begin(), hits.end(), line) != hits.end() ? "key " : "line ") + std::to_string(line) + "\r\n";
    for (size_t block : {core::ManualText::kBlock, size_t{100}}) {
        const ManualSearch s(manual(bytes, block), "key");
        ASSERT_EQ(s.total(), hits.size());
        Places expected;
        for (size_t line : hits) expected.emplace_back(line, 0);
        EXPECT_EQ(walkForward(s), expected);
        EXPECT_EQ(walkBackward(s), expected);
        EXPECT_EQ(s.after({2000, 0})->at.line, 5000u);
        EXPECT_EQ(s.after({2000, 0})->number, 5u);
        EXPECT_EQ(s.before({5000, 0})->at.line, 1025u);
        EXPECT_EQ(s.before({5000, 0})->number, 4u);
        EXPECT_EQ(s.after({9998, 0})->at.line, 0u);
        EXPECT_TRUE(s.after({9998, 0})->wrapped);
    }
}

// A match split by a block boundary or by a long line's pieces is found once.
TEST(ManualSearch, FindsAMatchSplitAcrossBlocks) {
    std::string longLine = std::string(40000, 'x') + "needle" + std::string(30000, '\t') + "needle";
    for (size_t block : {core::ManualText::kBlock, size_t{2}, size_t{40003}}) {
        const ManualSearch s(manual(longLine + "\r\nneedle\r\n", block), "needle");
        // The first tab starts at column 40006, 6 cells past a tab stop, so it fills 2 cells where
        // the others fill 8. The second match is therefore at 40006 + 30000 * 8 - 6 = 280000. A
        // block of 40003 bytes cuts the first "needle" after "nee".
        const Places expected = {{0, 40000}, {0, 40006 + 30000 * 8 - 6}, {1, 0}};
        EXPECT_EQ(walkForward(s), expected) << block;
    }
    // The first é takes bytes 65535 and 65536, so a cut at offset 65536 separates its two halves,
    // in the middle of the match.
    std::string utf8 = std::string(65535, 'a') + "\xC3\xA9t\xC3\xA9\r\n";
    EXPECT_EQ(walkForward(ManualSearch(manual(utf8), "a\x82t\x82")), (Places{{0, 65534}}));
}

TEST(ManualSearch, MarksTheColumnsMatchesCover) {
    // Spans hold the first column and the one past the last, counted from the start of the line
    // and not from the left edge of the view. With `from` 2 and 10 columns the view ends before
    // column 12, so the third match drops out.
    const ManualSearch s(manual("fuel fuel  xfuelx\r\naaaa\r\n"), "fuel");
    using Spans = std::vector<std::pair<size_t, size_t>>;
    struct Case {
        const char* name;
        size_t line, from, columns;
        Spans spans;
    } const cases[] = {
        {"the whole line", 0, 0, 75, {{0, 4}, {5, 9}, {12, 16}}},
        {"a match cut by the left edge", 0, 2, 10, {{2, 4}, {5, 9}}},
        {"one cut by the right edge", 0, 0, 7, {{0, 4}, {5, 7}}},
        {"scrolled past all", 0, 16, 10, {}},
        {"no line there", 5, 0, 75, {}},
    };
    // One vector serves all cases, so `marks` has to replace what it holds: the cases that expect
    // no spans come after one that left two.
    Spans spans;
    for (const Case& c : cases) {
        s.marks(c.line, c.from, c.columns, spans);
        EXPECT_EQ(spans, c.spans) << c.name;
    }
    const ManualSearch overlapping(manual("aaaa\r\n"), "aa");
    overlapping.marks(0, 0, 75, spans);
    EXPECT_EQ(spans, (Spans{{0, 4}})) << "overlapping matches are one span";
}

// The cells of every line, stretch by stretch, equal the whole text shaped at once.
TEST(ManualText, RunsJoinToEachLinesCells) {
    const std::string cases[] = {
        "a\tb\r\n\r\nc\xC3\xA9\td\r\n",
        "\xEF\xBB\xBF" "x\ny\n",
        std::string(70000, 'w') + "\r\n\t\r\nlast",
        "caf\x82\r\n\r",
    };
    for (const std::string& bytes : cases)
        for (size_t block : {core::ManualText::kBlock, size_t{1}, size_t{4}}) {
            const auto text = manual(bytes, block);
            const std::vector<std::string> model = manual_model::lines(bytes);
            std::vector<std::string> joined(model.size());
            size_t expectedLine = 0, expectedColumn = 0;
            // Runs must come line by line, and on each line start at column 0 and follow on from
            // the end of the one before. A line without cells need not give a run, as its entry in
            // `joined` is empty already. A line number beyond the model's makes `at` throw.
            text->forEachRun(0, SIZE_MAX, [&](const core::CellRun& run) {
                if (run.line != expectedLine) expectedColumn = 0;
                EXPECT_EQ(run.column, expectedColumn) << "runs follow on without a gap";
                expectedLine = run.line;
                expectedColumn = run.column + run.cells.size();
                joined.at(run.line) += run.cells;
                return true;
            });
            for (size_t i = 0; i < model.size(); ++i)
                EXPECT_EQ(joined[i], manual_model::cells(model[i])) << "line " << i << ", block " << block;
        }
}

}  // namespace

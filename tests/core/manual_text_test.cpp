// The manual's text read on demand: lines, cells and widths equal the whole
// text shaped at once, the print job, and a rewrite read midway.
#include "core/manual/manual_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/manual_model.h"

namespace {

TEST(ManualText, PrintJobEndsEveryLineWithCrLf) {
    struct Case {
        std::string bytes, job;
    } const cases[] = {
        {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
        {"a\nb\r", "a\nb\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"\tx\ty\r\n", "\tx\ty\r\n"},
        {"\xEF\xBB\xBF", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::printJob(core::ManualText(core::bytesInMemory(c.bytes))), c.job) << c.bytes;
}

// Lines read on demand equal the whole text shaped at once, wherever a line,
// a CR LF or a character falls on the boundary of a block of the cache, and
// whichever line is asked for first.
TEST(ManualText, LazyLinesMatchTheWholeTextAcrossBlocks) {
    constexpr size_t kBlock = core::ManualText::kBlock;
    std::string crLfSplit(kBlock - 1, 'a');
    crLfSplit += "\r\nnext\r\n";
    std::string charSplit(kBlock - 1, 'b');
    charSplit += "\xC3\xA9" "c\r\n";
    std::string tabsAcross = std::string(kBlock - 3, 'x') + "\t\ty\r\n";
    std::string manyLines;  // past several index marks and blocks, lines of every length
    for (int i = 0; i < 40000; ++i) manyLines += std::string(static_cast<size_t>(i % 37), 'a' + i % 26) + "\r\n";
    std::string bareCrs(3 * kBlock + 5, '\r');
    std::string lfOnly;
    for (int i = 0; i < 30000; ++i) lfOnly += "lf line " + std::to_string(i) + "\n";
    std::string longLine = std::string(3 * kBlock, 'L') + "\r\nshort\r\n";
    const std::string cases[] = {crLfSplit, charSplit, tabsAcross, manyLines, bareCrs, lfOnly, longLine};

    for (const std::string& bytes : cases)
    for (size_t block : {kBlock, size_t{7}}) {
        const std::vector<std::string> model = manual_model::lines(bytes);
        // Last line first, then from the top, then backwards: every way the index is reached.
        core::ManualText text(core::bytesInMemory(bytes), block);
        ASSERT_EQ(text.count(), model.size()) << bytes.size();
        std::vector<size_t> order;
        for (size_t i = model.size(); i-- > model.size() - 3;) order.push_back(i);
        for (size_t i = 0; i < model.size(); i += 1 + i / 7) order.push_back(i);
        for (size_t i = model.size(); i > 10; i -= 1 + i / 5) order.push_back(i - 1);
        std::string scratch;
        size_t widest = 0;
        for (const std::string& line : model) widest = std::max(widest, manual_model::cells(line).size());
        for (size_t i : order) {
            const std::string cells = manual_model::cells(model[i]);
            ASSERT_EQ(text.line(i), model[i]) << "line " << i << " of " << bytes.size() << " bytes";
            ASSERT_EQ(text.width(i), cells.size()) << "line " << i;
            for (size_t from : {size_t{0}, size_t{5}, cells.size() > 4 ? cells.size() - 4 : 0, kBlock - 2})
                ASSERT_EQ(text.cells(i, from, 75, scratch), cells.substr(std::min(from, cells.size()), 75))
                    << "line " << i << " from " << from;
        }
        EXPECT_EQ(text.widest(), widest);
        EXPECT_FALSE(text.has(model.size()));

        core::ManualText fresh(core::bytesInMemory(bytes), block);  // lines reached one by one from the top
        for (size_t i = 0; i < model.size(); i += 997) ASSERT_EQ(fresh.line(i), model[i]) << i;
    }
}

// Far into a line many blocks long, in any order of the columns asked for,
// with tabs and characters of several bytes cut by the blocks' ends: the
// cells equal the whole line's, whether its width was asked for first or
// another long line was read in between.
TEST(ManualText, CellsFarIntoALongLineMatchTheWholeLine) {
    std::string first, second;
    for (int i = 0; i < 300; ++i) {
        first += "word" + std::to_string(i) + (i % 7 == 0 ? "\t" : " ") + (i % 5 == 0 ? "\xC3\xA9\xE2\x95\x90" : "");
        second += std::string(1 + i % 9, static_cast<char>('a' + i % 26)) + (i % 11 == 0 ? "\t\xE2\x96\x92" : "");
    }
    const std::string bytes = first + "\r\nshort\r\n" + second + "\r\n";
    const std::vector<std::string> model = manual_model::lines(bytes);
    for (size_t block : {size_t{7}, size_t{64}, core::ManualText::kBlock})
    for (bool widthFirst : {false, true}) {
        core::ManualText text(core::bytesInMemory(bytes), block);
        std::string scratch;
        for (size_t line : {size_t{0}, size_t{2}}) {
            const std::string cells = manual_model::cells(model[line]);
            if (widthFirst) {
                ASSERT_EQ(text.width(line), cells.size());
            }
            std::vector<size_t> froms;
            for (size_t from = cells.size() + 3; from > 0; from -= std::min<size_t>(from, 37)) froms.push_back(from);
            for (size_t from = 0; from < cells.size(); from += 53) froms.push_back(from);
            for (size_t from : froms) {
                ASSERT_EQ(text.cells(line, from, 75, scratch), cells.substr(std::min(from, cells.size()), 75))
                    << "line " << line << " from " << from << ", blocks of " << block;
                // Another long line in between, and a short one.
                text.cells(2 - line, from / 2, 75, scratch);
                text.cells(1, 0, 75, scratch);
            }
            EXPECT_EQ(text.width(line), cells.size());
        }
    }
}

// Bytes that turn into another version after a number of reads, and say so
// from then on, as a file rewritten while it is read does.
class ChangingBytes final : public core::ManualBytes {
public:
    ChangingBytes(std::string before, std::string after, int readsBefore)
        : before_(std::move(before)), after_(std::move(after)), left_(readsBefore) {}
    uint64_t size() const override { return before_.size(); }
    size_t read(uint64_t at, char* into, size_t count) const override {
        const std::string& now = left_-- > 0 ? before_ : after_;
        const size_t n = std::min<uint64_t>(count, now.size() - std::min<uint64_t>(at, now.size()));
        std::memcpy(into, now.data() + at, n);
        return n;
    }
    bool rewritten() const override { return left_ < 0; }

private:
    std::string before_, after_;
    mutable int left_;
};

// Rewritten while a long read of it (the whole index, a long line) is under
// way, the manual keeps nothing of the new version: what was read since the
// last check is forgotten and reads as blanks.
TEST(ManualText, NothingOfARewriteReadMidwayIsKept) {
    std::string before, after;
    for (int i = 0; i < 4000; ++i) {
        before += "old " + std::to_string(i) + "\r\n";
        after += "NEW " + std::to_string(i) + "\r\n";
    }
    for (int reads : {1, 3, 40}) {
        core::ManualText text(std::make_unique<ChangingBytes>(before, after, reads), 256);
        const size_t lines = text.count();
        std::string scratch;
        for (size_t i = 0; i < lines; ++i) {
            const std::string line = text.line(i);
            ASSERT_EQ(line.find("NEW"), std::string::npos) << "line " << i << " after " << reads << " reads";
            ASSERT_EQ(std::string(text.cells(i, 0, 75, scratch)).find("NEW"), std::string::npos) << i;
        }
        EXPECT_TRUE(text.sourceChanged()) << reads;
    }
}

}  // namespace

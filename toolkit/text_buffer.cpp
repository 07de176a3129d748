/*
 * Edits and navigates text that is either the box's own, found through the line starts in starts_,
 * or shared and read-only, in use whenever lines_ is set. Edits adjust starts_ in place instead of
 * rebuilding it, so each one must keep it in step with text_. Vertical moves aim for
 * wantedColumn_, which the other caret moves set anew. The view scrolls apart from the caret until
 * follow brings the two together.
 */
#include "toolkit/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace toolkit {

void TextBuffer::reset() {
    line_ = 0;
    column_ = 0;
    wantedColumn_ = 0;
    topLine_ = 0;
    leftColumn_ = 0;
}

void TextBuffer::setText(std::string text) {
    // Dropping the shared lines makes the box editable again, since insert and the deletes do
    // nothing while lines_ is set.
    lines_.reset();
    text_ = std::move(text);
    reset();
    rebuildIndex();
}

void TextBuffer::setLines(std::shared_ptr<const core::TextLines> lines) {
    lines_ = std::move(lines);
    text_.clear();
    // clear alone would normally keep the old text's memory allocated.
    text_.shrink_to_fit();
    reset();
    rebuildIndex();
}

// Each start is the offset just after a carriage return: "ab\rc" gives 0 and 3, and longest_ 2.
// The first entry is there even for empty text, so starts_ is never empty, and a text ending in a
// carriage return has an empty last line.
void TextBuffer::rebuildIndex() {
    starts_.clear();
    starts_.reserve(static_cast<size_t>(std::count(text_.begin(), text_.end(), '\r')) + 1);
    starts_.push_back(0);
    longest_ = 0;
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    const char* lineStart = begin;
    while (const void* found = std::memchr(lineStart, '\r', static_cast<size_t>(end - lineStart))) {
        const char* cr = static_cast<const char*>(found);
        longest_ = std::max(longest_, static_cast<size_t>(cr - lineStart));
        lineStart = cr + 1;
        starts_.push_back(static_cast<size_t>(lineStart - begin));
    }
    longest_ = std::max(longest_, static_cast<size_t>(end - lineStart));
}

std::string TextBuffer::text() const {
    if (!lines_) return text_;
    std::string all, scratch;
    // The separator goes before each line but the first, so none trails at the end.
    for (size_t i = 0; lines_->has(i); ++i) {
        if (i > 0) all.push_back('\r');
        all += lines_->cells(i, 0, lines_->width(i), scratch);
    }
    return all;
}

double TextBuffer::topPlace() const {
    if (lines_) return lines_->place(topLine_);
    return static_cast<double>(topLine_) / static_cast<double>(starts_.size());
}

size_t TextBuffer::longestLineHint() const { return lines_ ? lines_->widest() : longest_; }

size_t TextBuffer::lastLineUpTo(size_t index) const { return hasLine(index) ? index : lineCount() - 1; }

void TextBuffer::placeCaret(size_t lineIndex, size_t column) {
    line_ = lastLineUpTo(lineIndex);
    column_ = std::min(column, lineWidth(line_));
    wantedColumn_ = column_;
}

void TextBuffer::insert(char c) {
    // A single-line box refuses the line break, which keeps its text on one line.
    if (lines_ || (c == '\r' && !multiLine_)) return;
    const size_t at = offset();
    text_.insert(text_.begin() + static_cast<long>(at), c);
    // Later lines move on by one before a new start goes in, so the new one is not shifted too. A
    // break at offset 1 of "ab\rcd" turns starts 0, 3 into 0, 4 and then 0, 2, 4.
    for (size_t i = line_ + 1; i < starts_.size(); ++i) ++starts_[i];
    if (c == '\r') {
        starts_.insert(starts_.begin() + static_cast<long>(line_) + 1, at + 1);
        ++line_;
        column_ = 0;
    } else {
        ++column_;
    }
    // After a line break this measures the new line; the one before it can only have become
    // shorter.
    longest_ = std::max(longest_, lineWidth(line_));
    wantedColumn_ = column_;
}

void TextBuffer::backspace() {
    // At the start of the text left would stay put, and deleteForward would then take the
    // character after the caret.
    if (lines_ || (line_ == 0 && column_ == 0)) return;
    left();
    deleteForward();
}

void TextBuffer::deleteForward() {
    if (lines_) return;
    const size_t at = offset();
    if (at >= text_.size()) return;
    // Read before the erase, which removes the character. Deleting the first break of "a\rb\rc"
    // drops start 2 from 0, 2, 4 and lowers 4 to 3.
    const bool joined = text_[at] == '\r';
    text_.erase(at, 1);
    if (joined) starts_.erase(starts_.begin() + static_cast<long>(line_) + 1);
    for (size_t i = line_ + 1; i < starts_.size(); ++i) --starts_[i];
    wantedColumn_ = column_;
}

void TextBuffer::left() {
    if (column_ > 0) {
        --column_;
    } else if (line_ > 0) {
        --line_;
        column_ = lineWidth(line_);
    }
    wantedColumn_ = column_;
}

void TextBuffer::right() {
    if (column_ < lineWidth(line_)) {
        ++column_;
    } else if (hasLine(line_ + 1)) {
        ++line_;
        column_ = 0;
    }
    wantedColumn_ = column_;
}

// wantedColumn_ is left alone, so a short line does not lose the column: from column 20 through a
// line of width 5 to one of width 30, the caret goes to 5 and back to 20.
void TextBuffer::moveToColumn(size_t lineIndex) {
    line_ = lineIndex;
    column_ = std::min(wantedColumn_, lineWidth(lineIndex));
}

// Tested before subtracting, as an unsigned line number would wrap round below 0.
void TextBuffer::up(size_t lines) { moveToColumn(line_ > lines ? line_ - lines : 0); }

void TextBuffer::down(size_t lines) { moveToColumn(lastLineUpTo(line_ + lines)); }

void TextBuffer::home() {
    column_ = 0;
    wantedColumn_ = 0;
}

void TextBuffer::end() {
    column_ = lineWidth(line_);
    wantedColumn_ = column_;
}

void TextBuffer::textHome() {
    line_ = 0;
    column_ = 0;
    wantedColumn_ = 0;
}

void TextBuffer::textEnd() {
    line_ = lineCount() - 1;
    column_ = lineWidth(line_);
    wantedColumn_ = column_;
}

void TextBuffer::follow(size_t viewHeight, size_t viewWidth) {
    if (viewHeight > 0) {
        if (line_ < topLine_) topLine_ = line_;
        if (line_ >= topLine_ + viewHeight) topLine_ = line_ - viewHeight + 1;
    }
    if (viewWidth > 0) {
        if (column_ < leftColumn_) leftColumn_ = column_;
        if (column_ >= leftColumn_ + viewWidth) leftColumn_ = column_ - viewWidth + 1;
        if (leftColumn_ > 0 && !multiLine_) pullViewBack(viewWidth);
    }
}

// One line shows as much of itself as fits: after an edit that shortened
// it, the view comes back so that it ends no further than the line (or the
// caret's cell past its end).
void TextBuffer::pullViewBack(size_t viewWidth) {
    // With a view of 10, a line of width 12 and the caret at column 12, reach is 13 and the left
    // column at most 3, so columns 3 to 12 show. The minimum means the view moves only to the left
    // here.
    const size_t reach = std::max(lineWidth(line_), column_ + 1);
    leftColumn_ = std::min(leftColumn_, reach > viewWidth ? reach - viewWidth : 0);
}

void TextBuffer::scrollLines(long delta, size_t viewHeight) {
    const long wanted = std::max(0L, static_cast<long>(topLine_) + delta);
    // The top goes no further than a view's height above the last line; only
    // a view that runs past the lines indexed so far asks for their number.
    const size_t lastShown = static_cast<size_t>(wanted) + std::max<size_t>(viewHeight, 1) - 1;
    if (hasLine(lastShown)) {
        topLine_ = static_cast<size_t>(wanted);
        return;
    }
    // With 100 lines and a view of 10 the top stops at 90; a text shorter than the view gives a
    // negative limit, raised to 0.
    const long maxTop = static_cast<long>(lineCount()) - static_cast<long>(viewHeight);
    topLine_ = static_cast<size_t>(std::clamp(wanted, 0L, std::max(0L, maxTop)));
}

void TextBuffer::scrollColumns(long delta) {
    const long widest = static_cast<long>(longestLineHint());
    leftColumn_ = static_cast<size_t>(std::clamp(static_cast<long>(leftColumn_) + delta, 0L, widest));
}

}  // namespace toolkit

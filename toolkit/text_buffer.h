#pragma once
// The text of a text box with a caret and a scroll position. The text is
// either the box's own, editable, with a carriage return between lines and
// an index of line starts kept up to date; or read-only lines shared with
// their owner (setLines), which the box reads only for the rows it shows and
// the lines the caret reaches. Moving and drawing cost the same whatever the
// text's length.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_lines.h"

namespace toolkit {

class TextBuffer {
public:
    explicit TextBuffer(bool multiLine = false) : multiLine_(multiLine) {}

    // Editable text of the box's own.
    void setText(std::string text);
    // Read-only lines, never copied: typing changes nothing.
    void setLines(std::shared_ptr<const core::TextLines> lines);
    const std::shared_ptr<const core::TextLines>& sharedLines() const { return lines_; }

    // The whole text, lines joined by CR (read-only lines as shown, tabs as blanks).
    std::string text() const;

    bool hasLine(size_t index) const { return lines_ ? lines_->has(index) : index < starts_.size(); }
    size_t lineCount() const { return lines_ ? lines_->count() : starts_.size(); }
    size_t lineWidth(size_t index) const {
        if (lines_) return lines_->width(index);
        const size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : text_.size();
        return end - starts_[index];
    }
    // Columns [from, from + columns) of a line; see core::TextLines::cells.
    std::string_view cells(size_t index, size_t from, size_t columns, std::string& scratch) const {
        return lines_ ? lines_->cells(index, from, columns, scratch) : ownCells(index, from, columns);
    }
    // Where the top line lies in the text, 0 to below 1 (the scroll bar's thumb).
    double topPlace() const;

    // The characters of a text of its own, line breaks included.
    size_t length() const { return text_.size(); }

    size_t caretLine() const { return line_; }
    size_t caretColumn() const { return column_; }
    void placeCaret(size_t line, size_t column);

    void insert(char c);
    void backspace();
    void deleteForward();
    void left();
    void right();
    void up(size_t lines = 1);
    void down(size_t lines = 1);
    void home();
    void end();
    void textHome();
    void textEnd();

    // The view: first line and column shown. `follow` scrolls so the caret
    // is inside a view of the given size; a single line's view then shows
    // as much of the line as fits.
    size_t topLine() const { return topLine_; }
    size_t leftColumn() const { return leftColumn_; }
    void follow(size_t viewHeight, size_t viewWidth);
    void scrollLines(long delta, size_t viewHeight);
    void scrollColumns(long delta);
    size_t longestLineHint() const;

private:
    std::string_view ownCells(size_t index, size_t from, size_t columns) const {
        const size_t width = lineWidth(index);
        if (from >= width) return {};
        return std::string_view(text_.data() + starts_[index] + from, std::min(columns, width - from));
    }
    void rebuildIndex();
    void pullViewBack(size_t viewWidth);
    void reset();
    size_t offset() const { return starts_[line_] + column_; }
    void moveToColumn(size_t line);
    // The last line at or before `index`.
    size_t lastLineUpTo(size_t index) const;

    bool multiLine_;
    std::shared_ptr<const core::TextLines> lines_;  // read-only lines, or null for the own text
    std::string text_;
    std::vector<size_t> starts_{0};
    size_t line_ = 0;
    size_t column_ = 0;
    size_t wantedColumn_ = 0;
    size_t topLine_ = 0;
    size_t leftColumn_ = 0;
    size_t longest_ = 0;
};

}  // namespace toolkit

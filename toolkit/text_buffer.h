#pragma once
// The editable text of a text box with a caret and a scroll position. A
// carriage return separates lines; an index of line starts is kept up to
// date, so moving and drawing cost the same whatever the text's length.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class TextBuffer {
public:
    explicit TextBuffer(bool multiLine = false) : multiLine_(multiLine) {}

    void setText(std::string text);
    const std::string& text() const { return text_; }

    size_t lineCount() const { return starts_.size(); }
    std::string_view line(size_t index) const;

    size_t caret() const { return caret_; }
    size_t caretLine() const;
    size_t caretColumn() const { return caret_ - starts_[caretLine()]; }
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
    // is inside a view of the given size.
    size_t topLine() const { return topLine_; }
    size_t leftColumn() const { return leftColumn_; }
    void follow(size_t viewHeight, size_t viewWidth);
    void scrollLines(long delta, size_t viewHeight);
    void scrollColumns(long delta);
    size_t longestLineHint() const { return longest_; }

private:
    void rebuildIndex();
    void moveToColumn(size_t line);

    bool multiLine_;
    std::string text_;
    std::vector<size_t> starts_{0};
    size_t caret_ = 0;
    size_t wantedColumn_ = 0;
    size_t topLine_ = 0;
    size_t leftColumn_ = 0;
    size_t longest_ = 0;
};

}  // namespace toolkit

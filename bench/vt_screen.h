#pragma once
// A small model of an xterm screen: enough of the control sequences that
// ncurses and slang send for xterm-256color to know which text is where.
// Colours and attributes are dropped; only the characters are kept.
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class VtScreen {
public:
    VtScreen(int rows, int cols);

    void feed(std::string_view bytes);

    // The screen as UTF-8, rows joined by '\n', trailing blanks kept.
    std::string text() const;
    bool contains(std::string_view needle) const { return text().find(needle) != std::string::npos; }

private:
    enum class State { Ground, Escape, Designate, Csi, String, StringEscape };

    void byte(unsigned char b);
    void control(unsigned char b);
    void escape(unsigned char b);
    void csi(unsigned char final);
    void print(char32_t ch);

    void lineFeed();
    void reverseLineFeed();
    void scrollUp(int top, int bottom, int n);
    void scrollDown(int top, int bottom, int n);
    void eraseCells(int row, int from, int to);
    void moveTo(int row, int col);
    int param(size_t i, int fallback) const;

    int rows_, cols_;
    std::vector<std::u32string> cells_;
    int row_ = 0, col_ = 0;
    bool wrapPending_ = false;
    int top_ = 0, bottom_;
    bool insert_ = false;
    bool lineGraphics_ = false;
    char32_t last_ = U' ';
    int savedRow_ = 0, savedCol_ = 0;

    State state_ = State::Ground;
    std::string csiText_;  // parameters and intermediates of the sequence being read
    char designator_ = 0;
    std::vector<int> params_;
    char32_t utf8_ = 0;
    int utf8Left_ = 0;
};

}  // namespace bench

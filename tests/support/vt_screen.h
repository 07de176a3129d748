#pragma once
// A model of an xterm-like terminal, for the tests and the benchmark: enough
// of what pxm's frame writer and its leave sequence send, and of what
// ncurses and slang programs (dialog, whiptail) send, to know what the
// terminal shows: text with automatic margins, cursor moves, erasing,
// inserting and deleting, scroll regions, colours and attributes, the
// cursor's visibility, the alternate screen, DEC line graphics. A sequence
// it does not know is noted in unknown(), for a test to look at.
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class VtScreen {
public:
    struct Cell {
        char32_t ch = U' ';
        int fg = -1, bg = -1;  // -1: the terminal's default colour
        bool bold = false, reverse = false, underline = false;
        bool operator==(const Cell&) const = default;
    };

    // `xenl`: after writing the last column the cursor waits there (xterm);
    // without, it goes to the next line at once (vt100 as terminfo has it).
    VtScreen(int rows, int cols, bool xenl = true);

    void feed(std::string_view bytes);

    // What is shown, as UTF-8, rows joined by '\n', trailing blanks kept.
    std::string text() const;
    bool contains(std::string_view needle) const { return text().find(needle) != std::string::npos; }

    const Cell& at(int row, int col) const { return screen()[row][col]; }
    // The cell's character as UTF-8.
    std::string glyph(int row, int col) const;
    int row() const { return row_; }
    int col() const { return col_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool alternateScreen() const { return alternate_; }
    // Whether any line has ever scrolled off the screen or its region.
    bool scrolled() const { return scrolled_; }
    // The colours and attributes the next character is written with.
    const Cell& pen() const { return pen_; }
    // Each control, escape or control sequence it did not know, as sent.
    const std::vector<std::string>& unknown() const { return unknown_; }

private:
    using Lines = std::vector<std::vector<Cell>>;
    enum class State { Ground, Escape, Designate, Csi, String, StringEscape };

    Lines& screen() { return alternate_ ? alternateLines_ : mainLines_; }
    const Lines& screen() const { return alternate_ ? alternateLines_ : mainLines_; }
    void byte(unsigned char b);
    void control(unsigned char b);
    void escape(unsigned char b);
    void csi(unsigned char final);
    void privateMode(int mode, bool set);
    void sgr();
    void print(char32_t ch);

    Cell blank() const;  // an erased cell: the current background
    void lineFeed();
    void reverseLineFeed();
    void scrollUp(int top, int bottom, int n);
    void scrollDown(int top, int bottom, int n);
    void eraseCells(int row, int from, int to);
    void moveTo(int row, int col);
    int param(size_t i, int fallback) const;

    int rows_, cols_;
    bool xenl_;
    Lines mainLines_, alternateLines_;
    bool alternate_ = false;
    int row_ = 0, col_ = 0;
    bool wrapPending_ = false;
    bool autoWrap_ = true;
    bool cursorVisible_ = true;
    bool scrolled_ = false;
    int top_ = 0, bottom_;
    bool insert_ = false;
    bool lineGraphics_ = false;
    Cell pen_;
    char32_t last_ = U' ';
    int savedRow_ = 0, savedCol_ = 0;
    std::vector<std::string> unknown_;

    State state_ = State::Ground;
    std::string sequence_;  // the escape or control sequence being read, for unknown()
    std::string csiText_;   // its parameters and intermediates
    char designator_ = 0;
    std::vector<int> params_;
    char32_t utf8_ = 0;
    int utf8Left_ = 0;
};

}  // namespace testing_support

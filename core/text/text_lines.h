#pragma once
// A read-only text reached line by line: what a text box shows when the text
// is too large to copy (the manual). An implementation may index its lines
// only as far as it is asked, so every call may read on; none changes what
// the text holds.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace core {

// A stretch of one line's screen cells, as `cells` gives them; it never
// runs past the line's end.
struct CellRun {
    size_t line;
    size_t column;  // of its first cell
    std::string_view cells;
    bool ends = false;  // the line ends with it
};

class TextLines {
public:
    virtual ~TextLines() = default;

    // Whether line `index` exists (lines count from 0; there is always line 0).
    virtual bool has(size_t index) const = 0;
    // The number of lines: indexes the whole text.
    virtual size_t count() const = 0;
    // The characters of an existing line as stored (code page 437, tabs as tabs).
    virtual std::string line(size_t index) const = 0;
    // The screen columns an existing line takes (a tab reaches the next multiple of 8).
    virtual size_t width(size_t index) const = 0;
    // Columns [from, from + columns) of an existing line as screen cells (code
    // page 437, tabs turned into blanks), fewer where the line ends. The view
    // lies in the text's own storage or in `scratch`, and lasts until the
    // next call.
    virtual std::string_view cells(size_t index, size_t from, size_t columns, std::string& scratch) const = 0;
    // The widest line of those indexed so far.
    virtual size_t widest() const = 0;
    // Where line `index` starts, as a share of the text from 0 to below 1.
    virtual double place(size_t index) const = 0;
    // Calls `visit` with the cells of lines [first, last) in order, a stretch
    // at a time, until it returns false: what a search reads. An empty line
    // gives no stretch; a stretch lasts until `visit` returns.
    virtual void forEachRun(size_t first, size_t last, const std::function<bool(const CellRun&)>& visit) const = 0;
    // Whether what the text is read from has changed since it was opened.
    // The text never mixes in the new version: it goes on with what it read
    // of the old one.
    virtual bool sourceChanged() const { return false; }
};

}  // namespace core

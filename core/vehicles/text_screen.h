#pragma once
// The few text-screen operations the start-up routine needs, so it can be
// painted and tested without the terminal layer.
#include <cstdint>
#include <string_view>

namespace core {

class TextScreen {
public:
    virtual ~TextScreen() = default;
    virtual void selectPage(int active, int visible) = 0;
    virtual void clear() = 0;  // the active page, in the current colours
    virtual void setColour(uint8_t fg, uint8_t bg) = 0;
    virtual void locate(int row, int col) = 0;  // from 1
    // Writes at the cursor in the current colours, then moves to column 1 of the next row.
    virtual void writeLine(std::string_view cp437) = 0;
    // Waits for one key, without echo; a key that arrives as a sequence is taken whole.
    virtual void waitForKey() = 0;
};

}  // namespace core

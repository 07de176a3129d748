#pragma once
// The start-up routine's text screen on top of the cell screen and an
// event source.
#include "core/vehicles/text_screen.h"
#include "toolkit/input.h"
#include "toolkit/screen.h"

namespace toolkit {

class TextScreenAdapter : public core::TextScreen {
public:
    TextScreenAdapter(Screen& screen, EventSource& source) : screen_(screen), source_(source) {}

    void selectPage(int active, int visible) override;
    void clear() override;
    void setColour(uint8_t fg, uint8_t bg) override { fg_ = fg; bg_ = bg; }
    void locate(int row, int col) override { row_ = row - 1; col_ = col - 1; }
    void writeLine(std::string_view cp437) override;
    void waitForKey() override;

private:
    Screen& screen_;
    EventSource& source_;
    uint8_t fg_ = 7, bg_ = 0;
    int row_ = 0, col_ = 0;
};

}  // namespace toolkit

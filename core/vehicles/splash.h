#pragma once
// The start-up routine: the splash screen on page 1, one key, then page 0
// cleared and the main menu shown.
#include <functional>

#include <cstddef>
#include <cstdint>

#include "core/vehicles/text_screen.h"

namespace core {

struct SplashLine {
    int row, col;  // from 1
    uint8_t fg, bg;
    const char* text;  // code page 437
};

// The 18 lines in painting order.
const SplashLine* splashLines(size_t& count);

void startUp(TextScreen& screen, const std::function<void()>& showMainMenu);

}  // namespace core

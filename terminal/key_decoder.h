#pragma once
// Turns the bytes a terminal sends for keys, mouse clicks and the wheel into
// InputEvents. Knows the xterm, tmux/screen, rxvt and Linux console forms;
// needs no terminal itself, so it can be tested and fuzzed on plain bytes.
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/input.h"

namespace terminal {

// The toolkit seams this terminal serves.
using toolkit::InputEvent;
using toolkit::KeyCode;

class KeyDecoder {
public:
    // `utf8`: the terminal sends UTF-8. Otherwise it may send UTF-8 or
    // Latin-1: bytes that do not form UTF-8 are read as Latin-1. Either way
    // characters arrive as code page 437 bytes.
    explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

    // Decodes what it can. Bytes that may begin a longer sequence (a lone
    // ESC, half an escape sequence, part of a UTF-8 character) are kept for
    // the next call.
    std::vector<InputEvent> feed(std::string_view bytes);

    // Called when no more bytes came within the escape delay: a lone ESC is
    // the Escape key, ESC [ and ESC O are Alt+'[' and Alt+'O', any other
    // unfinished sequence is dropped.
    std::vector<InputEvent> flushPending();

    bool hasPending() const { return !pending_.empty() || skipping_; }

    // Characters refused since the last call: UTF-8 without a code page 437
    // glyph, glyphs that would arrive as control codes, malformed UTF-8.
    int takeRefused();

private:
    std::vector<InputEvent> decode(bool final);

    bool utf8_;
    std::string pending_;
    bool skipping_ = false;  // inside the tail of an overlong sequence
    int refused_ = 0;
};

}  // namespace terminal

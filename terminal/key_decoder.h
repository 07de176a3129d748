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

    // Decodes what it can and appends the events to `out`. Bytes that may
    // begin a longer sequence (a lone ESC, half an escape sequence, part of
    // a UTF-8 character) are kept for the next call. The event loop passes
    // the same vector every time, so a key costs no allocation.
    void feed(std::string_view bytes, std::vector<InputEvent>& out);
    std::vector<InputEvent> feed(std::string_view bytes) {
        std::vector<InputEvent> events;
        feed(bytes, events);
        return events;
    }

    // Called when no more bytes came within the escape delay: a lone ESC is
    // the Escape key; any other unfinished sequence (ESC [ and ESC O
    // included) is dropped, and so is the rest of it if that comes before
    // the next call.
    void flushPending(std::vector<InputEvent>& out);
    std::vector<InputEvent> flushPending() {
        std::vector<InputEvent> events;
        flushPending(events);
        return events;
    }

    bool hasPending() const { return !pending_.empty() || skipping_; }

    // Forgets the bytes held back.
    void dropPending() {
        pending_.clear();
        skipping_ = false;
    }

    // Characters refused since the last call: UTF-8 without a code page 437
    // glyph, glyphs that would arrive as control codes, malformed UTF-8.
    int takeRefused();

private:
    // Decodes what it can of `in`; returns the undecoded rest of it.
    std::string_view decode(std::string_view in, bool final, std::vector<InputEvent>& out);

    bool utf8_;
    std::string pending_;
    bool skipping_ = false;  // inside the tail of an overlong or cut-short sequence
    int refused_ = 0;
};

}  // namespace terminal

#pragma once
// One decoded user input: a key (a code page 437 character or a named key,
// with modifiers), a left mouse click at a screen cell, or a notch of the
// mouse wheel with the pointer at a cell; or word that the terminal has
// changed its size.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "toolkit/screen.h"

namespace toolkit {

enum class KeyCode {
    Char,  // `ch` holds the code page 437 character
    Enter,
    Escape,
    Backspace,
    Tab,
    BackTab,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct InputEvent {
    // Resize: the source shows another number of rows (EventSource::rowsShown).
    enum class Type { Key, Click, Wheel, Resize };
    Type type = Type::Key;
    KeyCode key = KeyCode::Char;
    uint8_t ch = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    int row = 0;  // click or pointer position, screen cells from 0
    int col = 0;
    int notches = 0;  // wheel: -1 away from the user (scroll up), +1 towards

    static InputEvent character(uint8_t c) { InputEvent e; e.ch = c; return e; }
    static InputEvent named(KeyCode k, bool ctrl = false, bool alt = false, bool shift = false) {
        InputEvent e;
        e.key = k;
        e.ctrl = ctrl;
        e.alt = alt;
        e.shift = shift;
        return e;
    }
    static InputEvent altChar(uint8_t c) { InputEvent e; e.ch = c; e.alt = true; return e; }
    static InputEvent ctrlChar(uint8_t c) { InputEvent e; e.ch = c; e.ctrl = true; return e; }
    static InputEvent click(int row, int col) {
        InputEvent e;
        e.type = Type::Click;
        e.row = row;
        e.col = col;
        return e;
    }

    static InputEvent wheel(int row, int col, int notches) {
        InputEvent e;
        e.type = Type::Wheel;
        e.row = row;
        e.col = col;
        e.notches = notches;
        return e;
    }

    static InputEvent resize() {
        InputEvent e;
        e.type = Type::Resize;
        return e;
    }

    bool isChar(uint8_t c) const { return type == Type::Key && key == KeyCode::Char && ch == c && !ctrl && !alt; }
    bool is(KeyCode k) const { return type == Type::Key && key == k; }
    bool operator==(const InputEvent&) const = default;
};

// Human-readable form of an event, for test messages and logs.
std::string describe(const InputEvent& event);

// Thrown by an EventSource that has no more input (scripted sources).
class EndOfInput : public std::runtime_error {
public:
    EndOfInput() : std::runtime_error("no more input") {}
};

// Raised when a modal box waits for input that a scripted source cannot give.
class InputStarved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the toolkit gets its input. `next` draws nothing itself: the
// toolkit draws the screen before it asks, unless an event already waits
// (keys read together, as a paste is, are all handled before it draws).
class EventSource {
public:
    virtual ~EventSource() = default;
    // An event can be taken without waiting, and the screen is not shown before it.
    virtual bool waiting() const { return false; }
    // Shows the screen's visible page unless an event waits, then takes the next event.
    virtual InputEvent next(const Screen& screen) = 0;
    // How many of the screen's rows, from the top, the source shows: all of
    // them, or one fewer (a terminal of 24 rows). Forms that reach the last
    // row follow it (FormLayout::toLastRow); a change comes with a Resize.
    virtual int rowsShown() const { return kRows; }
};

// The console beep.
class Bell {
public:
    virtual ~Bell() = default;
    virtual void beep() = 0;
};

}  // namespace toolkit

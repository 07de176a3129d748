/*
 * Turns an input event into readable text: clicks and wheel notches with their cell, keys with
 * their modifiers in the fixed order Ctrl, Alt, Shift.
 */
#include "toolkit/input.h"

namespace toolkit {

namespace {
const char* keyName(KeyCode k) {
    // Indexed by the enum's value, so the names must keep the order of KeyCode; Char holds place 0
    // although describe handles characters itself.
    static const char* const names[] = {"Char", "Enter", "Esc", "Backspace", "Tab", "Shift+Tab", "Up", "Down",
                                        "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del",
                                        "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    return names[static_cast<int>(k)];
}
}  // namespace

std::string describe(const InputEvent& e) {
    if (e.type == InputEvent::Type::Click)
        return "click at row " + std::to_string(e.row) + ", column " + std::to_string(e.col);
    if (e.type == InputEvent::Type::Resize) return "resize";
    if (e.type == InputEvent::Type::Wheel)
        return std::string(e.notches < 0 ? "wheel up" : "wheel down") + " at row " + std::to_string(e.row) +
               ", column " + std::to_string(e.col);
    std::string text;
    if (e.ctrl) text += "Ctrl+";
    if (e.alt) text += "Alt+";
    if (e.shift) text += "Shift+";
    if (e.key == KeyCode::Char) {
        // Only printable ASCII is quoted, as in Alt+'x'; other codes appear as numbers, so 13
        // gives char 13.
        if (e.ch >= 32 && e.ch < 127) text += std::string("'") + static_cast<char>(e.ch) + "'";
        else text += "char " + std::to_string(e.ch);
    } else {
        text += keyName(e.key);
    }
    return text;
}

}  // namespace toolkit

#pragma once
// How long the input wait holds the start of an escape sequence for the
// rest of it before it decides: $ESCDELAY in milliseconds, the curses
// convention. The default suits a remote link, where the bytes of one key
// may arrive tens of milliseconds apart, and still lets a lone Esc act at
// once to the eye.

namespace terminal {

constexpr int kDefaultEscapeDelayMs = 100;
constexpr int kLongestEscapeDelayMs = 60 * 1000;

// The delay `setting` names (a whole number of milliseconds up to
// kLongestEscapeDelayMs), or the default when it is unset or not such a number.
int escapeDelayMs(const char* setting);

}  // namespace terminal

#pragma once
// Text from outside the program (a path, an argument, $TERM, a field of a
// hand-edited file) as it may be written to a terminal: a control character
// in it would be obeyed, not shown. Read as UTF-8, as the program writes.
#include <string>
#include <string_view>

namespace core {

// `text` itself when it holds no control character; otherwise all of it as
// one word in the shell's $'...' form, as GNU tools show such names: C0
// controls, DEL and C1 controls escaped (\e for ESC, \a, \b, \t, \n, \v, \f,
// \r, else \xHH, a C1 control as its two bytes), bytes that are not UTF-8
// as \xHH, and ' and \ escaped. So it reaches the terminal as text and
// pastes back into a shell as the same bytes.
std::string terminalSafe(std::string_view text);

}  // namespace core

#pragma once
// What a terminal smaller than 80 x 24 shows instead of the program's
// screen: "Please enlarge the terminal to 80 x 24" and "Ctrl+C quits without
// saving", the one key that leaves it, each wrapped at word boundaries to
// its width (the size itself never split), a blank row between them where
// there is room; where that does not fit, the size and "Ctrl+C quits"; where
// even that does not, as much of "80 x 24" as fits.
#include <string>
#include <vector>

namespace terminal {

// The notice's lines for a terminal of `rows` x `cols`, none longer than
// `cols`, no more of them than `rows`, and none reaching the bottom right
// corner (writing there would scroll some terminals).
std::vector<std::string> enlargeNotice(int rows, int cols);

}  // namespace terminal

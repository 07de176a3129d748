#pragma once
// What a terminal smaller than 80 x 25 shows instead of the program's
// screen: "Please enlarge the terminal to 80 x 25", wrapped at word
// boundaries to its width (the size itself never split), or where even that
// does not fit, as much of "80 x 25" as does.
#include <string>
#include <vector>

namespace terminal {

// The notice's lines for a terminal of `rows` x `cols`, none longer than
// `cols`, no more of them than `rows`, and none reaching the bottom right
// corner (writing there would scroll some terminals).
std::vector<std::string> enlargeNotice(int rows, int cols);

}  // namespace terminal

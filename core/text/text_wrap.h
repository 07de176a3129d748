#pragma once
// Text broken into lines of a width, for the tables and pages the command
// line prints.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Where a line is best ended: after a list's last ", " that fits (a list
// of parts), or at the last blank that fits (prose).
enum class WrapAt { Commas, Blanks };

// `text` (UTF-8) in lines of at most `width` characters, each ended as
// `at` prefers, else at the last blank that lets it fit, else cut at the
// width. One empty line for an empty text.
std::vector<std::string> wrapText(std::string_view text, std::size_t width, WrapAt at = WrapAt::Commas);

}  // namespace core

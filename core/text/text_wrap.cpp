/*
 * Takes one line at a time off the front of the text until the rest fits. Width is counted in
 * characters, but the cuts are byte positions.
 */
#include "core/text/text_wrap.h"

#include "core/text/utf8.h"

namespace core {

// `width` must be at least 1: a cut after no characters would not shorten the text.
std::vector<std::string> wrapText(std::string_view text, std::size_t width, WrapAt at) {
    std::vector<std::string> lines;
    while (utf8Length(text) > width) {
        size_t end = 0;  // the bytes of `width` characters
        for (size_t characters = 0; characters < width; ++characters)
            do ++end; while (end < text.size() && isUtf8Continuation(static_cast<unsigned char>(text[end])));
        // One byte more than fits, so a blank right after the last character counts: at width 5,
        // "hello world" gives "hello" and "world".
        const std::string_view room = text.substr(0, end + 1);
        const size_t comma = at == WrapAt::Commas ? room.rfind(", ") : std::string_view::npos;
        const size_t blank = room.rfind(' ');
        if (comma != std::string_view::npos && comma > 0) {
            lines.emplace_back(text.substr(0, comma + 1));
            text.remove_prefix(comma + 2);
        } else if (blank != std::string_view::npos && blank > 0) {
            lines.emplace_back(text.substr(0, blank));
            text.remove_prefix(blank + 1);
        } else {
            lines.emplace_back(text.substr(0, end));
            text.remove_prefix(end);
        }
    }
    lines.emplace_back(text);
    return lines;
}

}  // namespace core

#pragma once
// Well-formed UTF-8, one character at a time.
#include <cstddef>
#include <string_view>

namespace core {

// The multi-byte character at the start of `bytes`: its length, with its
// code point in `code`; 0 when it is not well-formed UTF-8 (an overlong
// form, a surrogate, above U+10FFFF, cut short) or is a single byte.
size_t multiByteCharacter(std::string_view bytes, char32_t& code);

}  // namespace core

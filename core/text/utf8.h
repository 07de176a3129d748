#pragma once
// UTF-8, one character at a time: how the keys of a terminal, the manual
// and text from outside are read, and how code points are written.
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The character at the start of some bytes.
struct Utf8Character {
    enum class Kind {
        Character,  // well-formed: `code` in `length` bytes
        Invalid,    // not UTF-8: an overlong form, a surrogate, above U+10FFFF, a byte that starts
                    // no character (`length` 1), or one that breaks off (`length` the bytes before it)
        CutShort,   // well-formed so far, but the bytes end first: `length` of them
    };
    Kind kind = Kind::Invalid;
    std::size_t length = 0;
    char32_t code = 0;
};

// The character that starts `bytes` (not empty); an ASCII byte is one.
Utf8Character readUtf8(std::string_view bytes);

// True for a byte that goes on a character begun before it.
constexpr bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The characters of `text`: its bytes that are not continuation bytes.
std::size_t utf8Length(std::string_view text);

// The UTF-8 of `code` (at most U+10FFFF) into `bytes`; returns how many.
std::size_t encodeUtf8(char32_t code, char (&bytes)[4]);

// The same added to the end of `out`.
void appendUtf8(std::string& out, char32_t code);

}  // namespace core

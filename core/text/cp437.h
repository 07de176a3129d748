#pragma once
// Code page 437, the PC's character set: each byte's glyph as a Unicode code
// point, the way back from Unicode, and a plain ASCII look-alike for
// terminals that cannot show Unicode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core::cp437 {

// The glyph shown for a byte. 0x00 is a blank; 0x01-0x1F and 0x7F are the
// PC's symbols for those positions (smileys, card suits, arrows, house).
char32_t toUnicode(uint8_t byte);

// The byte whose glyph is `code`, if any. A few look-alikes (Greek beta,
// mu, Ohm sign...) map to the byte that shows them. Control code points map
// to nothing.
std::optional<uint8_t> fromUnicode(char32_t code);

// A printable ASCII character (0x20-0x7E) that resembles the byte's glyph:
// lines become '+', '-', '|', shades '#' and ':', accented letters their
// base letter.
char asciiFallback(uint8_t byte);

// The character a terminal should show for the byte: its glyph where the
// terminal speaks Unicode, else the ASCII look-alike.
char32_t displayGlyph(uint8_t byte, bool unicode);

// The bytes' glyphs in UTF-8, for text that leaves the program (standard
// output, exported files). Printable ASCII stays as it is.
std::string toUtf8(std::string_view bytes);

}  // namespace core::cp437

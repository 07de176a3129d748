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

// Letter case by the glyph: ASCII, the accented Latin letters and the
// Greek ones. An upper-case letter's lower-case byte where the code page has
// one (A-Z, Ç Ü É Ä Å Æ Ö Ñ, Σ Φ); any other byte is returned as it is.
uint8_t lowerCase(uint8_t byte);
// Whether the glyph is an upper-case letter, with or without a lower-case
// byte (Γ Θ Ω have none).
bool isUpperCase(uint8_t byte);

// The bytes' glyphs in UTF-8, for text that leaves the program (standard
// output, exported files). Printable ASCII stays as it is.
std::string toUtf8(std::string_view bytes);

// UTF-8 text from outside as code page 437 bytes, for the screen and the
// printer: a character the code page lacks, a control character or bytes
// that are not UTF-8 become '?'.
std::string fromUtf8(std::string_view text);

}  // namespace core::cp437

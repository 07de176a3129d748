#pragma once
// A job's code page 437 text and name as UTF-8, for a print server whose
// filters read text/plain in UTF-8.
#include <string>
#include <string_view>

namespace printing {

// Each byte becomes the UTF-8 of its code page 437 glyph, except the four
// that a text printer acts on: tab, line feed, form feed and carriage
// return stay as they are, so lines and pages keep their ends. Other
// control bytes become their glyphs (0x00 a blank), so none reaches the
// server's filters as a command.
std::string utf8Text(std::string_view cp437);

// Each byte becomes the UTF-8 of its glyph (controls included), cut at a
// character's end to the 255 bytes an IPP name may hold.
std::string utf8Name(std::string_view cp437);

}  // namespace printing

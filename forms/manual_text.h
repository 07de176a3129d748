#pragma once
// The manual as the viewer holds and prints it. Pure text work, no files:
// the loader reads the bytes, these functions shape them.
#include <string>
#include <string_view>

namespace forms {

// The manual's text: each line of `bytes` followed by one CR. A line ends
// at a CR, and an LF right after that CR is skipped; an LF anywhere else
// stays in the line as a character; the end of the bytes ends the last
// line even without a line end. A manual written in UTF-8 is first turned
// into code page 437.
std::string manualText(std::string_view bytes);

// `bytes` in code page 437 when they are valid UTF-8 holding at least one
// multi-byte character: each character becomes its code page 437 byte, or
// '?' when the code page has no glyph for it. Any other bytes are already
// code page 437 and come back unchanged.
std::string fromUtf8(std::string_view bytes);

// The manual as one print job: every CR of `doctext` becomes CR LF.
std::string printJob(std::string_view doctext);

}  // namespace forms

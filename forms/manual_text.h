#pragma once
// The manual as the viewer holds and prints it. Pure text work, no files:
// the loader reads the bytes, these functions shape them.
#include <string>
#include <string_view>

namespace forms {

// Turns the bytes of a manual into its text, in place: each line followed
// by one CR. A line ends at a CR, and an LF right after that CR is skipped;
// an LF anywhere else stays in the line as a character; the end of the
// bytes ends the last line even without a line end. A manual written in
// UTF-8 is first turned into code page 437 (see toCodePage437).
void shapeManual(std::string& bytes);

// shapeManual on a copy of `bytes`.
std::string manualText(std::string_view bytes);

// Turns `bytes` into code page 437, in place, when they are valid UTF-8
// holding at least one multi-byte character: each character becomes its
// code page 437 byte, or '?' when the code page has no glyph for it. Any
// other bytes are already code page 437 and stay unchanged.
void toCodePage437(std::string& bytes);

// toCodePage437 on a copy of `bytes`.
std::string fromUtf8(std::string_view bytes);

// The manual as one print job: every CR of `doctext` becomes CR LF.
std::string printJob(std::string_view doctext);

}  // namespace forms

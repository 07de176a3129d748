#pragma once
// The message box and the input box, as ordinary forms: a layout table
// sized to the text, OK (the default button) and Cancel, centred on the
// screen. The outcome is 1 for OK, 2 for Cancel, 0 while it is open.
#include <string_view>

#include "toolkit/form_definition.h"

namespace toolkit {

// type 0: OK alone, which Esc presses too; type 1: OK and Cancel.
FormDefinition messageBox(std::string_view message, int type, std::string_view title, int& outcome);
// A prompt and an entry box (the control "Entry"); Enter there presses OK.
FormDefinition inputBox(std::string_view prompt, std::string_view title, int& outcome);
// The same in a small box: a short prompt with the entry beside it on one row.
FormDefinition inputLine(std::string_view prompt, std::string_view title, int& outcome);

}  // namespace toolkit

#pragma once
// The manual viewer's loader: the Info title of the main menu calls it.
#include "forms/env.h"

namespace forms {

// Reads instruct.doc from the current directory afresh and shows it in the
// viewer; where there is none, the installed copy (core/manual_file.h). A
// missing or empty manual gets a message instead (and an empty file in the
// current directory is removed). File failures are core::DataFileError.
void openManual(Env& env);

}  // namespace forms

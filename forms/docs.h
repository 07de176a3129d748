#pragma once
// The manual viewer's loader: the Info title of the main menu calls it.
#include "forms/env.h"

namespace forms {

// Opens instruct.doc from the current directory afresh and shows it in the
// viewer, which reads it on demand; where there is none, the installed copy
// (core/manual/manual_file.h). A missing or empty manual gets a message instead
// (and an empty file in the current directory is removed), as does one
// larger than the viewer takes or one that memory cannot hold; the program
// goes on. File failures, and a manual that is not a regular file, are
// core::DataFileError.
void openManual(Env& env);

}  // namespace forms

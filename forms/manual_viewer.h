#pragma once
// The manual viewer's loader: the Info title of the main menu calls it, and
// F1 on any form.
#include <string>

#include "forms/env.h"

namespace forms {

// Opens instruct.doc from the current directory afresh and shows it in the
// viewer, which reads it on demand; where there is none, the installed copy
// (core/manual/manual_file.h). A missing or empty manual gets a message instead
// (and an empty file in the current directory is removed), as does one
// larger than the viewer takes or one that memory cannot hold; the program
// goes on. File failures, and a manual that is not a regular file, are
// core::DataFileError. The viewer's Exit then leads back to the form it was
// opened from (the main menu when none is left). Returns whether the viewer
// is shown.
bool openManual(Env& env);

// F1 on `form`: the manual opened as Info opens it, at the section on that
// form (help_sections.h), Exit leading back to it; in the viewer itself,
// the viewer's own section, the manual not read again.
void helpOn(Env& env, FormId form);

}  // namespace forms

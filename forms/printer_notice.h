#pragma once
// What every print command says when the printer cannot take the job.
#include "forms/env.h"

namespace forms {

// Three beeps and " Printer is not Ready - Check and try again.  ".
void printerNotReady(Env& env);

}  // namespace forms

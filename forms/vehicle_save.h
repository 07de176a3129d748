#pragma once
// Storing the current vehicle from the entry forms' saves.
#include "forms/env.h"

namespace forms {

// True, after saying so in a message box, when the data directory is a
// closed year, in which nothing may be changed.
bool refusedInClosedYear(Env& env);

// False in a closed year (see above). Else true when `datafile` is as pxm last read or wrote it, or when the user,
// asked, agrees to overwrite what another program has made of it. False
// leaves the file as the other program wrote it.
bool mayOverwrite(Env& env);

// Writes the current vehicle to `datafile` and remembers the file as
// written. A name a data file cannot hold as it is (a double quote in it)
// is stored with apostrophes instead, which a message box says once.
void storeVehicle(Env& env);

}  // namespace forms

#pragma once
// Storing the current vehicle from the entry forms' saves, and reading it
// again from its file.
#include "forms/env.h"

namespace forms {

// True, after saying so in a message box, when the data directory is a
// closed year, in which nothing may be changed.
bool refusedInClosedYear(Env& env);

// Writes `updated` to `dataFile`, makes it the current vehicle and
// remembers the file as written; returns true. In a closed year nothing is
// written (see above). A name a data file cannot hold as it is (a double
// quote in it) is stored with apostrophes instead, which a message box
// says first. Then, right before the write, the user is asked whether to
// overwrite when `dataFile` is no longer as pxm last read or wrote it, or
// when `stale` (the values were worked out from an older record than the
// one now in memory); keeping the other program's version writes nothing.
// Whenever nothing is written the record stays as it was and the answer
// is false.
bool storeVehicle(Env& env, core::VehicleRecord updated, bool stale);

// Reads the current vehicle from `dataFile` again (the printed summary).
// The expense form's pending totals belong to the record it took them
// from: when nothing is pending there, the form goes, to take the new
// record's totals when it is next shown.
void rereadVehicle(Env& env);

}  // namespace forms

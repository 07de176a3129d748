#pragma once
// The command line's outputs: what pxm does instead of taking the screen,
// one function each, in a file of its own here, named by its row of the
// options table (app/options.cpp). Each runs in the data directory now
// current, under the data directory's lock where its row says so
// (app/command_line.cpp takes it), and turns the options given and the
// run's circumstances (standard output a terminal or not, today) into a
// call of core/, which reads, computes and writes the text. Each prints to
// standard output, tells a failure or a refusal on standard error as one
// line "pxm: ...", and returns whether it was done.
#include "app/options.h"

namespace app::outputs {

bool summary(const Options& options);        // --summary[=N]
bool exportFigures(const Options& options);  // --export
bool history(const Options& options);        // --history[=N]
bool verify(const Options& options);         // --verify
bool report(const Options& options);         // --report[=N]
bool closeYear(const Options& options);      // --close-year=YYYY
bool due(const Options& options);            // --due
bool addReminder(const Options& options);    // --add-reminder
bool done(const Options& options);           // --done=ID
bool trips(const Options& options);          // --trips[=N]
bool mileageLog(const Options& options);     // --mileage-log[=N]
bool addTrip(const Options& options);        // --add-trip
bool correctTrip(const Options& options);    // --correct-trip=NUMBER

}  // namespace app::outputs

#pragma once
// Where the viewer finds the manual: the data directory's instruct.doc
// first, handled there as ever; the copy installed beside the program only
// when the data directory has none. The installed copy is only ever read.
#include <string>
#include <string_view>

namespace core {

// The installed manual of the program at `executable`:
// <folder of executable>/../share/pxm/instruct.doc, so any prefix works.
std::string installedManualFor(std::string_view executable);

// The installed manual of the running program, found through
// /proc/self/exe; empty when that cannot be read.
std::string installedManual();

// The file to show: `installed` when the data directory has no entry
// named `local` at all (a dangling link counts as one) and `installed` is
// a readable regular file holding data; otherwise `local`, whose probe
// then decides.
std::string manualToShow(const std::string& local, const std::string& installed);

}  // namespace core

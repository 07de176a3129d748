#pragma once
// Whether a slot's data file holds a vehicle, as start-up and the file
// manager ask it.
#include <functional>
#include <string>

#include "core/files/data_path.h"

namespace core {

// Opens `file` for appending (for reading when it may only be read),
// creating it when missing, takes its length and closes it. A length below 1
// means empty: `whenEmpty` (if given) runs before the close, then the file
// is deleted if it is still the same empty file and may be deleted. Returns
// true when it holds data. Never creates a file through a symbolic link (a
// link that leads nowhere, or a directory pxm may not write, is an empty
// slot left as it is) and never waits on a FIFO, socket or device, which
// fail with "Path/File access error". In a closed year's directory nothing
// is created or deleted: a missing or empty file is an empty slot as it is.
// Links are followed as `links` says (data_path.h).
bool probeSlot(const std::string& file, const std::function<void()>& whenEmpty = {}, Links links = Links::OwnOnly);

// True when `file` is there and holds at least one byte; touches nothing.
bool holdsData(const std::string& file);

}  // namespace core

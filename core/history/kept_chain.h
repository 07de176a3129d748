#pragma once
// The latest chain value of each data directory, kept outside it, under
// $XDG_STATE_HOME/pxm/ (~/.local/state/pxm/ by default): a value to hold
// the history against that rewriting the whole chain inside the directory
// does not reach. One small file per data directory, named by the SHA-256
// of its absolute path, which it holds too, with the value.
#include <optional>
#include <string>

namespace core {

// The file that keeps the value of `dataDir` ("" for the current
// directory); empty when no state folder can be named (neither
// XDG_STATE_HOME nor HOME is set) or the directory cannot be resolved.
std::string keptChainFile(const std::string& dataDir);

// Keeps `chain` as the latest chain value of `dataDir`. A help to
// --verify, not a record of its own: a failure changes nothing and is not
// told.
void keepChainValue(const std::string& dataDir, const std::string& chain);

// The value kept for `dataDir`, empty when it had no chained line then;
// nothing when none is kept (or its file cannot be read).
std::optional<std::string> keptChainValue(const std::string& dataDir);

}  // namespace core

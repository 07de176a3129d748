#pragma once
// The CUPS queue the user has chosen, found the way the CUPS commands find
// it, before any server is asked: LPDEST, then PRINTER (except "lp", the
// traditional name for "whatever the default is"), then the default that
// `lpoptions -d` stored: the user's ~/.cups/lpoptions, then the system's
// lpoptions file in CUPS_SERVERROOT (/etc/cups). root's `lpoptions -d`
// writes the system's file, so root's own file is not read.
#include <optional>
#include <string>
#include <string_view>

namespace printing {

// The queue named by LPDEST, PRINTER or an lpoptions default; nothing when
// the choice is left to the print server. An instance ("queue/copy") names
// its queue.
std::optional<std::string> chosenQueue();

// As chosenQueue, with the user's own lpoptions file read or not.
std::optional<std::string> chosenQueue(bool readUserFile);

// The queue of the first "Default queue[/instance] [options]" line of an
// lpoptions file's text; nothing when it has none.
std::optional<std::string> lpoptionsDefault(std::string_view fileText);

}  // namespace printing

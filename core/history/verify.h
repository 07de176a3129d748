#pragma once
// pxm --verify: whether history.csv and the vehicle files are as pxm left
// them. The chain of every line is checked, each vehicle file against the
// last history line of its slot, each closed year the history continues
// (its SHA256SUMS, its mark, its own history and vehicle files, its last
// chain value), and the history against the chain values kept outside it:
// one given on the command line (an anchor), and the one pxm keeps
// (kept_chain.h).
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace core {

struct VerifyFinding {
    bool problem;      // a change made outside pxm; else a warning
    std::string text;  // one line, without "warning: " and without the line end
};

struct VerifyResult {
    std::vector<VerifyFinding> findings;  // in the order of the file, then of the slots, then of the years
    std::size_t lines = 0;                // history lines read
    std::size_t unchained = 0;            // of them, written before the chain
    std::size_t adopted = 0;              // of them, vehicles taken in as they were found
    std::vector<std::string> closedYears; // the archives checked, in the order they were named
    std::string anchorAt;                 // where the anchor asked for stands ("line 57", "2026/history.csv line 9")
    bool hasProblem() const;
};

// Whether `text` may be given as an anchor: 16 to 64 hex digits.
bool isAnchor(const std::string& text);

// Checks the history and the vehicle files of `dataDir`, and that its
// chain holds `anchor` (the first hex digits of a chain value) when one
// is given. A file that cannot be read is a DataFileError.
VerifyResult verifyDataDir(const std::string& dataDir, const std::string& anchor = "");

// Prints each finding, warnings as "warning: ...", then the closing line
// ("history: N lines, chain intact; VEH.001..VEH.005 agree" when all is in
// order). False when a problem was found or a file could not be read
// (told on `err`).
bool printVerify(const std::string& dataDir, std::ostream& out, std::ostream& err, const std::string& anchor = "");

}  // namespace core

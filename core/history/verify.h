#pragma once
// pxm --verify: whether history.csv and the vehicle files are as pxm left
// them. The chain of every line is checked, and each vehicle file against
// the last history line of its slot.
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
    std::vector<VerifyFinding> findings;  // in the order of the file, then of the slots
    std::size_t lines = 0;                // history lines read
    std::size_t unchained = 0;            // of them, written before the chain
    std::size_t unverified = 0;           // vehicle files without any history line
    bool hasProblem() const;
};

// Checks the history and the vehicle files of `dataDir`. A file that
// cannot be read is a DataFileError.
VerifyResult verifyDataDir(const std::string& dataDir);

// Prints each finding, warnings as "warning: ...", then the closing line
// ("history: N lines, chain intact; VEH.001..VEH.005 agree" when all is in
// order). False when a problem was found or a file could not be read
// (told on `err`).
bool printVerify(const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace core

#pragma once
// The texts the log shows of a trip, on paper and on the screen alike:
// what it holds besides its figures, its marks, and what a correction
// changed from the line before it. Text from the file is shown with its
// control characters quoted (core/text/terminal_text.h).
#include <string>

#include "core/text/csv.h"
#include "core/trips/log_entries.h"

namespace core {

// "to Acme Ltd; from Home; purpose: quarterly review; visited: J. Smith;
// driver: ...; note: ...", the fields that are not empty, of a trip line.
std::string tripDetails(const CsvRecord& fields);

// "entered late, unusual (usual 42)"; empty when it has no mark.
std::string entryMarks(const LogEntry& entry);

// "kind 'business' to 'personal', to 'Acme' to 'Acme Ltd'": each field of
// a trip line that differs from the line before it.
std::string correctionChanges(const CsvRecord& was, const CsvRecord& now);

}  // namespace core

#pragma once
// The reminders in words: one line per reminder for --due and the
// Reminders form, CSV for --due --csv, and the main menu's notice line.
#include <cstddef>
#include <string>
#include <vector>

#include "core/numbers/calendar.h"
#include "core/reminders/due_list.h"
#include "core/text/csv.h"

namespace core {

// One line in UTF-8, without a line end: its number, title, vehicle, state
// and what it is waiting for, such as
//   "3: Oil change (Blue van) soon: at 40000 miles, in about 300 miles, around 12 March"
//   "5: Insurance (Blue van) due: since 1 March; 2 intervals missed"
std::string dueLine(const DueEntry& e, CalendarDate today);

// What the reminder waits for, after the state: "at 40000 miles, in about
// 300 miles, around 12 March" (the Reminders form's column).
std::string dueDetail(const DueEntry& e, CalendarDate today);

const CsvRecord& dueCsvHeader();
CsvRecord dueCsvRow(const DueEntry& e);

// The main menu's line for the entries that call for attention, in code
// page 437, at most `width` characters: how many, the first titles with
// their vehicles as far as they fit (" ..." for the rest), then the key:
//   "2 reminders due: Oil change (Blue van), Insurance (Red car)  Alt+R"
// Empty when none calls for attention.
std::string dueNotice(const std::vector<DueEntry>& entries, std::size_t width = 80);

}  // namespace core

/*
 * Prints a data directory's reminders and turns failures into a message and a false result.
 * printDue checks the directory, gathers and filters the entries, and prints last, so a file that
 * cannot be read leaves `out` untouched.
 */
#include "core/reminders/due_listing.h"

#include <algorithm>
#include <vector>

#include "core/files/file_failure.h"
#include "core/reminders/due_list.h"
#include "core/reminders/due_text.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/text/csv.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/data_dir_files.h"

namespace core {
namespace {

void printEntries(const std::vector<DueEntry>& entries, DueLayout layout, CalendarDate today, std::ostream& out) {
    if (layout == DueLayout::Lines) {
        for (const DueEntry& e : entries) out << dueLine(e, today) << '\n';
        return;
    }
    // Written even when no entry follows.
    out << csvLine(dueCsvHeader());
    for (const DueEntry& e : entries) {
        CsvRecord row = dueCsvRow(e);
        // Fields are made fit for the terminal before csvLine joins them; plain Csv skips this and
        // passes them on unchanged.
        if (layout == DueLayout::CsvOnTerminal) std::ranges::for_each(row, [](auto& f) { f = terminalSafe(f); });
        out << csvLine(row);
    }
}

}  // namespace

bool printDue(const std::string& dataDir, bool all, DueLayout layout, CalendarDate today, std::ostream& out,
              std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    try {
        std::vector<DueEntry> entries = dueEntries(dataDir, today);
        // This also drops a due reminder whose slot holds no vehicle; `all` keeps it.
        if (!all) std::erase_if(entries, [](const DueEntry& e) { return !callsForAttention(e); });
        printEntries(entries, layout, today, out);
        return true;
    } catch (const DataFileError& e) {
        return report(err, e);
    } catch (const ReminderFileError& e) {
        err << "pxm: " << e.what() << '\n';
    } catch (const ReminderRefused& e) {
        err << "pxm: " << e.what() << '\n';
    }
    return false;
}

}  // namespace core

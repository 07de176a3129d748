#pragma once
// reminders.csv beside the vehicle files: a header, then one CSV line per
// reminder. Rewritten whole by the safe save of the vehicle files, under
// the same link rules; read whole. A field pxm cannot read is refused with
// its line and its name, and nothing is changed.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_ops.h"
#include "core/reminders/reminder.h"
#include "core/text/csv.h"
#include "core/vehicles/file_names.h"

namespace core {

// A reminders.csv whose content pxm cannot read, or a reminder it may not
// hold. what(): "reminders.csv: line 3, field due_date: ..." (the file as
// named to the reader).
class ReminderFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const CsvRecord& remindersHeader();

// The reminders of `file`, in the order of the file; none when it does not
// exist or is empty. Throws ReminderFileError for content it cannot read
// and DataFileError for a file it cannot read at all.
std::vector<Reminder> readReminders(const std::string& file);

// The same from the file's bytes; `file` names it in the errors.
std::vector<Reminder> parseReminders(std::string_view text, const std::string& file);

// The whole file's content for `reminders`.
std::string remindersText(const std::vector<Reminder>& reminders);

// Replaces `file` with `reminders` (see replaceFile).
void writeReminders(const std::string& file, const std::vector<Reminder>& reminders,
                    const FileOps& ops = systemFileOps());

// The longest title and completion note, in characters.
inline constexpr size_t kLongestTitle = 40;
inline constexpr size_t kLongestNote = 200;

// Why a title or note (`what`) cannot be kept: control characters, or more
// than `longest` characters; a title may not be empty. Empty when it can.
std::string textProblem(std::string_view text, const char* what, size_t longest);

// Why a reminder cannot be kept, as it stands; empty when it can. The
// same rules hold for a line of the file and a reminder being added.
std::string reminderProblem(const Reminder& r);

}  // namespace core

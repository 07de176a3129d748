/*
 * Turns a list of reminders into CSV text and back, and checks them on the way in. Reading goes
 * from readReminders, which loads the bytes, to parseReminders, which splits them into records and
 * hands each one after the header to a LineReader; a refusal is thrown, so the caller gets the
 * whole list or none of it. Writing builds the full text in remindersText and passes it to
 * replaceFile. recordOf and LineReader share one field order and must stay mirror images of each
 * other.
 */
#include "core/reminders/reminders_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/safe_write.h"
#include "core/reminders/dates.h"
#include "core/reminders/whole_numbers.h"
#include "core/text/terminal_text.h"
#include "core/text/utf8.h"

namespace core {
namespace {

// Positions in a row, in the order of the names in remindersHeader; kColumns comes out as their
// count, 17. A new column needs its place in both, or fields are reported under the wrong name.
enum Column : size_t {
    kNumber, kSlot, kTitle, kKind, kDueDate, kDueOdometer, kTrigger, kEveryMonths, kEveryMiles, kSchedule, kAnchor,
    kWarnDays, kWarnMiles, kLastDate, kLastOdometer, kLastNote, kLastChain, kColumns
};

// Writes 0, which means no recurrence, as an empty field. LineReader reads empty back as 0, while
// a literal "0" in the file is refused there because the least value is 1.
std::string optionalNumber(int32_t value) { return value > 0 ? std::to_string(value) : std::string(); }

// The row starts as 17 empty strings, so an optional value that is not set stays an empty field,
// which LineReader reads back as not set.
CsvRecord recordOf(const Reminder& r) {
    CsvRecord row(kColumns);
    row[kNumber] = std::to_string(r.number);
    row[kSlot] = std::to_string(r.slot);
    row[kTitle] = r.title;
    row[kKind] = kindName(r.kind);
    if (r.dueDate) row[kDueDate] = isoDate(*r.dueDate);
    if (r.dueOdometer) row[kDueOdometer] = std::to_string(*r.dueOdometer);
    row[kTrigger] = triggerName(r.trigger);
    row[kEveryMonths] = optionalNumber(r.everyMonths);
    row[kEveryMiles] = optionalNumber(r.everyMiles);
    row[kSchedule] = scheduleName(r.schedule);
    if (r.anchor) row[kAnchor] = isoDate(*r.anchor);
    row[kWarnDays] = std::to_string(r.warnDays);
    row[kWarnMiles] = std::to_string(r.warnMiles);
    if (r.last) {
        row[kLastDate] = isoDate(r.last->date);
        row[kLastOdometer] = std::to_string(r.last->odometer);
        row[kLastNote] = r.last->note;
    }
    row[kLastChain] = r.lastChain;
    return row;
}

// One line's fields read into a reminder; every refusal names the field.
class LineReader {
public:
    LineReader(const CsvRecord& row, std::string where) : row_(row), where_(std::move(where)) {}

    Reminder read() {
        Reminder r;
        r.number = whole(kNumber, 1);
        r.slot = whole(kSlot, 1);
        // whole has already refused values below 1, so just the upper end is left: 6 gives "field
        // slot: '6' (1 to 5)".
        if (r.slot > 5) fail(kSlot, quoted(kSlot) + " (1 to 5)");
        r.title = row_[kTitle];
        r.kind = named(kKind, kindNamed(row_[kKind]), "service, inspection, insurance, tax or other");
        r.dueDate = date(kDueDate);
        r.dueOdometer = optionalWhole(kDueOdometer, 1);
        r.trigger = named(kTrigger, triggerNamed(row_[kTrigger]), "first or later");
        r.everyMonths = optionalWhole(kEveryMonths, 1).value_or(0);
        r.everyMiles = optionalWhole(kEveryMiles, 1).value_or(0);
        r.schedule = named(kSchedule, scheduleNamed(row_[kSchedule]), "completion or fixed");
        r.anchor = date(kAnchor);
        r.warnDays = whole(kWarnDays, 0);
        r.warnMiles = whole(kWarnMiles, 0);
        const std::optional<CalendarDate> lastDate = date(kLastDate);
        const std::optional<int32_t> lastOdometer = optionalWhole(kLastOdometer, 0);
        // One of the two without the other is refused, and the error names the one that is empty:
        // a line with a date alone fails on last_odometer.
        if (lastDate.has_value() != lastOdometer.has_value())
            fail(lastDate ? kLastOdometer : kLastDate, "empty, but the last completion's date and odometer go together");
        if (lastDate) r.last = Completion{*lastDate, *lastOdometer, row_[kLastNote]};
        r.lastChain = row_[kLastChain];
        // Rules that span several fields come last, once the reminder is complete; such an error
        // carries the line but no single field.
        if (const std::string problem = reminderProblem(r); !problem.empty())
            throw ReminderFileError(where_ + ": " + problem);
        return r;
    }

private:
    static const CsvRecord& names() { return remindersHeader(); }

    std::string quoted(size_t column) const { return "'" + terminalSafe(row_[column]) + "'"; }

    [[noreturn]] void fail(size_t column, const std::string& why) const {
        throw ReminderFileError(where_ + ", field " + names()[column] + ": " + why);
    }

    int32_t whole(size_t column, int32_t least) {
        std::string why;
        const std::optional<int32_t> value = wholeNumber(row_[column], least, &why);
        if (!value) fail(column, quoted(column) + " (" + why + ")");
        return *value;
    }

    std::optional<int32_t> optionalWhole(size_t column, int32_t least) {
        if (row_[column].empty()) return std::nullopt;
        return whole(column, least);
    }

    std::optional<CalendarDate> date(size_t column) {
        if (row_[column].empty()) return std::nullopt;
        std::string why;
        const std::optional<CalendarDate> d = parseIsoDate(row_[column], &why);
        if (!d) fail(column, quoted(column) + " (" + why + ")");
        return d;
    }

    template <typename Enum>
    Enum named(size_t column, std::optional<Enum> value, const char* choices) {
        if (!value) fail(column, quoted(column) + " (" + choices + ")");
        return *value;
    }

    // Refers to the row that parseReminders reuses for each record, so a LineReader must not
    // outlive the step that made it.
    const CsvRecord& row_;
    std::string where_;
};

}  // namespace

std::string textProblem(std::string_view text, const char* what, size_t longest) {
    if (text.empty() && std::string_view(what) == "title") return "a reminder needs a title";
    for (std::string_view rest = text; !rest.empty();) {
        const Utf8Character c = readUtf8(rest);
        if (c.kind != Utf8Character::Kind::Character) return std::string("a ") + what + " in UTF-8";
        // Refuses 0x00 to 0x1F, 0x7F and 0x80 to 0x9F, so a tab or line feed cannot get into a
        // title or note; a space (0x20) is fine.
        if (c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0))
            return std::string("a ") + what + " without control characters";
        rest.remove_prefix(c.length);
    }
    // Counts characters, not bytes: 40 two-byte letters take 80 bytes and still fit a title.
    if (utf8Length(text) > longest)
        return std::string("a ") + what + " of at most " + std::to_string(longest) + " characters";
    return "";
}

const CsvRecord& remindersHeader() {
    static const CsvRecord header = {"number",       "slot",        "title",        "kind",      "due_date",
                                     "due_odometer", "trigger",     "every_months", "every_miles", "schedule",
                                     "anchor_date",  "warn_days",   "warn_miles",   "last_date", "last_odometer",
                                     "last_note",    "last_chain"};
    return header;
}

std::string reminderProblem(const Reminder& r) {
    if (const std::string problem = textProblem(r.title, "title", kLongestTitle); !problem.empty()) return problem;
    if (r.last) {
        if (const std::string problem = textProblem(r.last->note, "note", kLongestNote); !problem.empty())
            return problem;
    }
    // A last completion is enough on its own: a reminder that has been done may have neither due
    // value.
    if (!r.dueDate && !r.dueOdometer && !r.last) return "neither a due date nor a due odometer";
    for (const std::optional<CalendarDate>& date : {r.dueDate, r.anchor, r.last ? std::optional(r.last->date) : std::nullopt})
        if (date && !isRealDate(*date)) return "a date after 9999-12-31";
    if (r.slot < 1 || r.slot > kSlotCount) return "a slot from 1 to 5";
    if (r.everyMonths < 0 || r.everyMiles < 0) return "a recurrence of 1 or more";
    if (r.warnDays < 0 || r.warnMiles < 0) return "margins of 0 or more";
    // A recurrence needs a due value of the same measure: everyMonths of 6 with just a due
    // odometer is refused.
    if (r.everyMonths > 0 && !r.dueDate) return "a recurrence in months without a due date";
    if (r.everyMiles > 0 && !r.dueOdometer) return "a recurrence in miles without a due odometer";
    return "";
}

std::vector<Reminder> parseReminders(std::string_view text, const std::string& file) {
    std::vector<Reminder> reminders;
    std::set<int32_t> numbers;
    size_t pos = 0;
    size_t line = 1;
    bool header = true;
    CsvRecord row;
    while (pos < text.size()) {
        // Taken before line moves on, so an error names the line where the record starts.
        const std::string where = file + ": line " + std::to_string(line);
        size_t end = pos;
        if (!readCsvRecord(text, end, row))
            throw ReminderFileError(where + ": not a line of CSV (a quote left open, or no line end)");
        line += static_cast<size_t>(std::count(text.begin() + static_cast<ptrdiff_t>(pos),
                                               text.begin() + static_cast<ptrdiff_t>(end), '\n'));
        pos = end;
        // True for the first record only, which must equal the header field for field; text with
        // no bytes never gets here and yields no reminders.
        if (std::exchange(header, false)) {
            if (row != remindersHeader()) throw ReminderFileError(where + ": not the header of a reminders file");
            continue;
        }
        // LineReader indexes the row without a bounds check, so the count must be settled first.
        if (row.size() != kColumns)
            throw ReminderFileError(where + ": " + std::to_string(row.size()) + " fields, " +
                                    std::to_string(kColumns) + " expected");
        Reminder r = LineReader(row, where).read();
        if (!numbers.insert(r.number).second)
            throw ReminderFileError(where + ", field number: " + std::to_string(r.number) + " is used twice");
        reminders.push_back(std::move(r));
    }
    return reminders;
}

std::vector<Reminder> readReminders(const std::string& file) {
    if (!resolveDataPath(file).exists) return {};
    // With O_NONBLOCK, opening a FIFO for reading returns at once instead of waiting for a writer.
    const Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) failFile(file, errno);
    std::string text(static_cast<size_t>(info.st_size), '\0');
    int error = 0;
    text.resize(readAt(fd.get(), text.data(), text.size(), 0, &error));
    if (error != 0) failFile(file, error);
    return parseReminders(text, file);
}

std::string remindersText(const std::vector<Reminder>& reminders) {
    std::string text = csvLine(remindersHeader());
    for (const Reminder& r : reminders) appendCsvLine(text, recordOf(r));
    return text;
}

void writeReminders(const std::string& file, const std::vector<Reminder>& reminders, const FileOps& ops) {
    replaceFile(file, remindersText(reminders), ops);
}

}  // namespace core

// --verify's check of the completions' record: a completion changed,
// removed or put in by hand is named; a torn last line is only a warning;
// a data directory without reminders shows nothing.
#include "core/reminders/services_verify.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "core/reminders/reminder_book.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using testing_support::readFile;
using testing_support::writeFile;

constexpr std::time_t kWhen = 1772888709;  // 2026-03-07 13:05:09 UTC
constexpr core::CalendarDate kToday{2026, 3, 15};

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // A text that is not found fails the test; otherwise a case could pass its check without
    // anything having been tampered with.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text of line `n` (from 1) of `text`, its line end included.
std::string lineOf(const std::string& text, int n) {
    // Line n must exist: past the last line end the search would start over from the beginning of
    // the text.
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) + 1 - start);
}

class ServicesCheck : public ::testing::Test {
protected:
    // The current folder serves as the data directory, which the calls below pass as an empty
    // path.
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};

    void SetUp() override {
        core::Reminder oil;
        oil.slot = 1, oil.title = "Oil change", oil.dueOdometer = 40000, oil.everyMiles = 5000;
        core::Reminder tax;
        tax.slot = 2, tax.title = "Tax", tax.dueDate = core::CalendarDate{2026, 4, 1}, tax.everyMonths = 12;
        // The order of adding gives the numbers: oil is reminder 1 and tax is reminder 2, as the
        // completions below refer to them.
        core::addReminder("", oil);
        core::addReminder("", tax);
        core::completeReminder("", 1, {{2026, 1, 5}, 39900, "Smith's"}, "Blue van", kToday, kWhen);  // line 2
        core::completeReminder("", 2, {{2026, 2, 1}, 100, ""}, "Red car", kToday, kWhen + 60);        // line 3
        core::completeReminder("", 1, {{2026, 3, 6}, 44800, "Jones"}, "Blue van", kToday, kWhen + 120);  // line 4
    }
};

struct Outcome {
    bool done;
    std::string out;
};

Outcome check() {
    std::ostringstream out;
    const bool done = core::printServicesCheck("", out);
    return {done, out.str()};
}

TEST_F(ServicesCheck, NamesEachChangeMadeByHand) {
    // Both files as pxm wrote them, kept to restore before each case and to derive the altered
    // versions from.
    const std::string services = readFile("services.csv");
    const std::string reminders = readFile("reminders.csv");
    const std::string breaks =
        ": the chain breaks here: this line or the one before it was changed, removed or added outside pxm\n";
    struct Case {
        const char* what;
        std::function<void()> tamper;
        bool done;
        std::string out;
    };
    const Case cases[] = {
        {"nothing", [] {}, true, "services: 3 lines, chain intact; reminders.csv agrees\n"},
        {"a note changed",
         [&] { writeFile("services.csv", replaced(services, "Smith's", "Smith")); }, false,
         "services.csv line 2 (reminder 1)" + breaks + "services: 3 lines; 1 problem found\n"},
        {"an odometer changed in the last completion",
         [&] { writeFile("services.csv", replaced(services, ",44800,", ",44000,")); }, false,
         "services.csv line 4 (reminder 1)" + breaks +
             "reminder 1 (Oil change): its last completion does not agree with services.csv line 4 (reminder 1) "
             "(odometer 44800 here, 44000 there)\nservices: 3 lines; 2 problems found\n"},
        {"a completion removed",
         [&] { writeFile("services.csv", replaced(services, lineOf(services, 3), "")); }, false,
         "services.csv line 3 (reminder 1)" + breaks + "reminder 2 (Tax): its last completion, on 2026-02-01, is "
         "not in services.csv: removed or changed outside pxm\nservices: 2 lines; 2 problems found\n"},
        {"the last completion removed",
         [&] { writeFile("services.csv", replaced(services, lineOf(services, 4), "")); }, false,
         "reminder 1 (Oil change): its last completion, on 2026-03-06, is not in services.csv: removed or changed "
         "outside pxm\nservices: 2 lines; 1 problem found\n"},
        {"reminders.csv's last completion changed",
         [&] { writeFile("reminders.csv", replaced(reminders, ",Jones,", ",Brown,")); }, false,
         "reminder 1 (Oil change): its last completion does not agree with services.csv line 4 (reminder 1) "
         "(note Brown here, Jones there)\nservices: 3 lines; 1 problem found\n"},
        {"a line that is no completion",
         [&] { writeFile("services.csv", services + "made up\r\n"); }, false,
         "services.csv line 5: not a line of the record: changed or added outside pxm\n"
         "services: 3 lines; 1 problem found\n"},
        {"a torn last line",
         [&] { writeFile("services.csv", services + "2026-03-07T13:05:09+00:00,2,2,Red"); }, true,
         "warning: services.csv line 5: torn last line (a crash during the append), skipped\n"
         "services: 3 lines, chain intact; reminders.csv agrees\n"},
        // Never opened, and named as the other findings are.
        {"services.csv a FIFO", [] {
             // The regular file has to go first, as mkfifo fails on a name that exists. Opening a
             // FIFO to read would wait for a writer, so a check that opened it would hang here.
             std::filesystem::remove("services.csv");
             ASSERT_EQ(::mkfifo("services.csv", 0600), 0);
         }, false, "services.csv: not a regular file\nservices: 0 lines; 1 problem found\n"},
        // /dev/zero is root's: for anyone else the link to it is refused first, as a link to another's file.
        {"reminders.csv a link to a device", [] {
             std::filesystem::remove("reminders.csv");
             // Reading this device never comes to an end, so the check has to refuse it by its
             // type or owner and not by its content.
             std::filesystem::create_symlink("/dev/zero", "reminders.csv");
         }, false, std::string("reminders.csv: ") + (::geteuid() == 0 ? "not a regular file" : "Permission denied") +
                       "\nservices: 3 lines; 1 problem found\n"},
    };
    for (const Case& c : cases) {
        // Removed, not just overwritten: an earlier case may have left a FIFO or a link, and
        // writing to that name would block or go to the link's target.
        for (const char* name : {"services.csv", "reminders.csv"}) std::filesystem::remove(name);
        writeFile("services.csv", services);
        writeFile("reminders.csv", reminders);
        // Runs only after both files are restored, so each case starts from the same state and its
        // findings are its own.
        c.tamper();
        const Outcome outcome = check();
        // The result is checked apart from the text, as a warning alone, such as the torn line,
        // still counts as passed.
        EXPECT_EQ(outcome.done, c.done) << c.what;
        EXPECT_EQ(outcome.out, c.out) << c.what;
    }
}

TEST(ServicesCheckWithout, RemindersShowsNothing) {
    // Does without the fixture, whose SetUp would create the very files that must be absent here.
    testing_support::ScopedTempDir dir;
    const Outcome outcome = check();
    EXPECT_TRUE(outcome.done);
    // Not even a line about 0 completions: without reminders the check passes and stays silent.
    EXPECT_EQ(outcome.out, "");
}

}  // namespace

// history.csv: the lines each kind of save gives, appending, and reading
// past lines a crash cut short.
#include "core/history/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/files/file_ops.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/numbers/calendar.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::CsvRecord;
using core::HistoryEvent;
using core::VehicleRecord;
using testing_support::readFile;
using testing_support::ScopedTimeZone;
using testing_support::writeFile;

// The figures agree with each other: 4500 business and 1200 personal miles make the total of 5700.
// Tests below search for that last number in the finished lines.
const VehicleRecord kVan{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
// The 18 columns without the chain. The reading tests use this form to show that lines without a
// chain value are accepted too.
const std::string kHeader =
    "time,slot,vehicle,event,fuel_added,maintenance_added,misc_added,business_added,personal_added,"
    "odometer_start,odometer_end,fuel,maintenance,misc,business_miles,personal_miles,odometer,total_miles\r\n";

// Takes off the two characters of the line end, adds the extra column and ends the line again.
const std::string kChainedHeader = kHeader.substr(0, kHeader.size() - 2) + ",chain\r\n";

// `rows` as history.csv holds them after one another, each ending in its
// chain value, the first after `previous`.
std::string chained(const std::vector<CsvRecord>& rows, std::string previous = "") {
    // The loop does not set `previous` itself: it depends on chainedLine to move the value on from
    // one row to the next. Taking it by value keeps the caller's string unchanged.
    std::string text;
    for (const CsvRecord& row : rows) text += core::chainedLine(previous, row);
    return text;
}

// 2026-03-07 13:05:09 UTC.
constexpr std::time_t kWhen = 1772888709;

TEST(HistoryTime, LocalTimeWithItsOffsetAndItsDate) {
    struct Case {
        const char* zone;
        const char* text;
        core::CalendarDate date;
    };
    // In these zone strings the sign is the opposite of the one in the timestamp: CET-1 lies one
    // hour ahead of UTC and is written +01:00. With LINT-14 the local clock is already past
    // midnight, so the date must be 8 March although it is still the 7th in UTC.
    const Case cases[] = {
        {"UTC0", "2026-03-07T13:05:09+00:00", {2026, 3, 7}},
        {"CET-1", "2026-03-07T14:05:09+01:00", {2026, 3, 7}},
        {"IST-5:30", "2026-03-07T18:35:09+05:30", {2026, 3, 7}},
        {"NST3:30", "2026-03-07T09:35:09-03:30", {2026, 3, 7}},
        {"HST10", "2026-03-07T03:05:09-10:00", {2026, 3, 7}},
        {"LINT-14", "2026-03-08T03:05:09+14:00", {2026, 3, 8}},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(core::localTimestamp(kWhen), c.text) << c.zone;
        EXPECT_EQ(core::localDate(kWhen), c.date) << c.zone;
    }
}

TEST(HistorySlot, OnlyTheFiveVehicleFilesHaveOne) {
    // The result 0 means that the file is not one of the five. The directory is ignored, but the
    // rest of the name must match completely, so XVEH.001 is refused although it ends in a valid
    // name.
    EXPECT_EQ(core::slotOfFile("VEH.001"), 1);
    EXPECT_EQ(core::slotOfFile("VEH.005"), 5);
    EXPECT_EQ(core::slotOfFile("/data/cars/VEH.003"), 3);
    EXPECT_EQ(core::slotOfFile("VEH.006"), 0);
    EXPECT_EQ(core::slotOfFile("XVEH.001"), 0);
    // A bare name gives a bare name, without "./" in front.
    EXPECT_EQ(core::historyFileBeside("VEH.001"), "history.csv");
    EXPECT_EQ(core::historyFileBeside("/data/cars/VEH.003"), "/data/cars/history.csv");
}

TEST(HistoryRows, EachEventFillsItsOwnColumns) {
    ScopedTimeZone zone("UTC0");
    VehicleRecord expensesAfter = kVan;
    // Fuel goes from 1234 to 1259 and misc from 789 to -11. The row shows both the differences, 25
    // and -800, and the new totals.
    expensesAfter.fuelTotal += 25;
    expensesAfter.miscTotal -= 800;  // a negative amount lowers the total below 0
    VehicleRecord mileageAfter = kVan;
    // The odometer moves by 250, the sum of 150 and 100. The row takes its start, 35200, from the
    // record before the save and its end, 35450, from the one after.
    mileageAfter.businessMiles += 150;
    mileageAfter.personalMiles += 100;
    mileageAfter.totalMiles += 250;
    mileageAfter.odometer = 35450;
    VehicleRecord extremes{"Van, \"blue\"", INT32_MIN, INT32_MAX, 0, 0, 0, 0, 0};
    VehicleRecord extremesAfter = extremes;
    // INT32_MAX less INT32_MIN is 4294967295, so the subtraction must be done in a wider type than
    // the fields have.
    extremesAfter.fuelTotal = INT32_MAX;  // a difference beyond int32
    const VehicleRecord accented{"Caf\x82", 1, 2, 3, 4, 5, 6, 7};  // code page 437 e acute

    struct Case {
        const char* what;
        CsvRecord row;
        std::string line;
    };
    const std::string t = "2026-03-07T13:05:09+00:00,";
    // Columns that do not belong to an event stay empty, while an amount that did not change is
    // written as 0: an expenses row has 0 for maintenance but blanks for mileage and odometer
    // readings. Added and deleted rows carry totals and no differences. A deleted file that could
    // not be read still gets a row, with its slot but without name or totals. The changeRow
    // results are dereferenced because that function may return nothing.
    const Case cases[] = {
        {"expenses", *core::changeRow(HistoryEvent::Expenses, "VEH.002", kVan, expensesAfter, kWhen),
         t + "2,Blue van,expenses,25,0,-800,,,,,1259,56,-11,4500,1200,35200,5700\r\n"},
        {"mileage", *core::changeRow(HistoryEvent::Mileage, "VEH.001", kVan, mileageAfter, kWhen),
         t + "1,Blue van,mileage,,,,150,100,35200,35450,1234,56,789,4650,1300,35450,5950\r\n"},
        {"extremes", *core::changeRow(HistoryEvent::Expenses, "VEH.005", extremes, extremesAfter, kWhen),
         t + "5,\"Van, \"\"blue\"\"\",expenses,4294967295,0,0,,,,,2147483647,2147483647,0,0,0,0,0\r\n"},
        {"added", core::vehicleRow(HistoryEvent::Added, "VEH.003", accented, kWhen),
         t + "3,Caf\xC3\xA9,added,,,,,,,,1,2,3,4,5,6,7\r\n"},
        {"deleted", core::vehicleRow(HistoryEvent::Deleted, "VEH.004", kVan, kWhen),
         t + "4,Blue van,deleted,,,,,,,,1234,56,789,4500,1200,35200,5700\r\n"},
        {"deleted unreadable", core::vehicleRow(HistoryEvent::Deleted, "VEH.004", std::nullopt, kWhen),
         t + "4,,deleted,,,,,,,,,,,,,,\r\n"},
    };
    for (const Case& c : cases) {
        // Empty fields count too, so code that picks a column by its index can do so in a row of
        // every kind listed here.
        EXPECT_EQ(c.row.size(), core::kHistoryColumns) << c.what;
        EXPECT_EQ(core::csvLine(c.row), c.line) << c.what;
    }
    EXPECT_EQ(core::csvLine(core::historyHeader()), kHeader);
}

TEST(HistoryRows, ASaveThatChangedNothingHasNoLine) {
    // With no row there is nothing to append, so saving an unchanged record adds no line to the
    // history.
    EXPECT_EQ(core::changeRow(HistoryEvent::Expenses, "VEH.001", kVan, kVan, kWhen), std::nullopt);
    EXPECT_EQ(core::changeRow(HistoryEvent::Mileage, "VEH.001", kVan, kVan, kWhen), std::nullopt);
}

class HistoryFile : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    // A fixed zone keeps the timestamps in the expected lines the same on every machine.
    ScopedTimeZone zone{"UTC0"};
    // Equal arguments give equal rows, so a test can build the expected line anew instead of
    // keeping the row it appended.
    CsvRecord row(const char* file, const VehicleRecord& v, std::time_t when = kWhen) {
        return core::vehicleRow(HistoryEvent::Added, file, v, when);
    }
};

TEST_F(HistoryFile, HeaderOnlyWhenNewAndLinesAppendedInOrder) {
    core::appendHistory("history.csv", row("VEH.001", kVan));
    // One minute later than the first row, which shows up as 13:06:09 in the last check.
    core::appendHistory("history.csv", row("VEH.002", {"Car", 1, 2, 3, 4, 5, 6, 7}, kWhen + 60));
    EXPECT_EQ(readFile("history.csv"),
              kChainedHeader + chained({row("VEH.001", kVan), row("VEH.002", {"Car", 1, 2, 3, 4, 5, 6, 7}, kWhen + 60)}));
    const auto rows = core::readHistory("history.csv");
    ASSERT_EQ(rows.size(), 2u);
    // The row read back equals the one handed in, so the chain value found in the file is not part
    // of the record.
    EXPECT_EQ(rows[0], row("VEH.001", kVan));
    EXPECT_EQ(rows[1][core::kTime], "2026-03-07T13:06:09+00:00");
}

TEST_F(HistoryFile, EmptyOrMissingFileIsStartedAgainWithItsHeader) {
    // An existing file of length zero is treated like a new one: the header comes first and the
    // chain starts from an empty value. Reading a missing file gives no rows and no error.
    writeFile("history.csv", "");
    core::appendHistory("history.csv", row("VEH.001", kVan));
    EXPECT_EQ(readFile("history.csv"), kChainedHeader + chained({row("VEH.001", kVan)}));
    EXPECT_TRUE(core::readHistory("nothing.csv").empty());
}

TEST_F(HistoryFile, ANewFileGetsTheUsualPermissions) {
    // Set and restored around the append, because the mask applies to the whole process.
    const mode_t mask = ::umask(022);
    core::appendHistory("history.csv", row("VEH.001", kVan));
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat("history.csv", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(HistoryFile, ReadingSkipsLinesCutShort) {
    const std::string good1 = core::csvLine(row("VEH.001", kVan));
    const std::string good2 = core::csvLine(row("VEH.002", kVan));
    // Forty characters reach as far as "add" in the event column, so the line breaks off in the
    // middle of a word.
    const std::string torn = good2.substr(0, 40);
    const std::string tornInQuotes = core::csvLine(row("VEH.003", {"Van, blue", 1, 2, 3, 4, 5, 6, 7})).substr(0, 35);
    // Guards the cut position: if the layout of the line changed, 35 characters might end outside
    // the quotes and the cases below would no longer test an open quote.
    ASSERT_TRUE(tornInQuotes.ends_with(",\"Van, b"));  // cut inside the quoted name
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> slots;  // of the lines read back
    };
    // A line counts only with its full set of fields and its LF, so a last line ending in a lone
    // CR is skipped although its figures are complete. An open quote must not reach past the line
    // end, or it would swallow the good lines after it. Neither a header nor CRLF is required: a
    // bare LF also ends a line.
    const Case cases[] = {
        {"torn last line", kHeader + good1 + torn, {"1"}},
        {"torn last line inside a quoted name", kHeader + good1 + tornInQuotes, {"1"}},
        {"last line without its LF", kHeader + good1 + good2.substr(0, good2.size() - 1), {"1"}},
        {"torn line ended later, then a good one", kHeader + torn + "\r\n" + good1, {"1"}},
        {"open quote ended later, then good ones", kHeader + tornInQuotes + "\r\n" + good1 + good2, {"1", "2"}},
        {"zeros a crash left, then a good one", kHeader + std::string(30, '\0') + "\r\n" + good1, {"1"}},
        {"no header", good1 + good2, {"1", "2"}},
        {"only a torn header", kHeader.substr(0, 20), {}},
        {"lines with bare LF", kHeader + good1.substr(0, good1.size() - 2) + "\n" + good2, {"1", "2"}},
    };
    for (const Case& c : cases) {
        writeFile("history.csv", c.content);
        std::vector<std::string> slots;
        for (const CsvRecord& r : core::readHistory("history.csv")) {
            // The expected row is rebuilt from the slot that was read, so the whole record is
            // compared and not just its slot number.
            EXPECT_EQ(r, row(("VEH.00" + r[core::kSlot]).c_str(), kVan)) << c.what;
            slots.push_back(r[core::kSlot]);
        }
        EXPECT_EQ(slots, c.slots) << c.what;
    }
}

// A line longer than anything the reader holds at once (here one that
// ends in what looks like a history line) is one line to skip, whatever
// stands in it: every reader of the history sees the same lines.
TEST_F(HistoryFile, ALineLongerThanTheReadersBufferIsOneLine) {
    const std::string good1 = core::csvLine(row("VEH.001", kVan));
    const std::string good2 = core::csvLine(row("VEH.002", kVan));
    for (const size_t length : {size_t{65536}, size_t{200000}}) {
        writeFile("history.csv", std::string(length, 'x') + good1 + good2);
        std::vector<std::pair<size_t, std::string>> seen;  // line number, slot
        core::forEachHistoryLine("history.csv", [&](const core::HistoryLine& line) {
            seen.emplace_back(line.number, line.record ? (*line.record)[core::kSlot] : "-");
        });
        EXPECT_EQ(seen, (std::vector<std::pair<size_t, std::string>>{{1, "-"}, {2, "2"}})) << length;
        ASSERT_EQ(core::readHistory("history.csv").size(), 1u) << length;
    }
}

// A crash during an append left the last line unfinished: the next append
// cuts it off rather than complete it into a line with wrong figures (the
// totals' last field cut from 5700 to 57 would read as 57).
TEST_F(HistoryFile, AnAppendCutsOffALineACrashLeftUnfinished) {
    const std::string first = chained({row("VEH.001", kVan)});
    std::string before;
    // Chained after an empty value and not after the first row. That makes no difference, as this
    // line is cut off in each case that uses it.
    const std::string second = core::chainedLine(before, row("VEH.002", kVan));
    // The position found is that of the comma in front of 5700, so adding 3 keeps the comma and
    // the digits 57.
    const std::string cutAt57 = second.substr(0, second.find(",5700,") + 3);
    struct Case {
        const char* what;
        std::string content;
        std::string kept;  // what stays in front of the appended line
    };
    // An unfinished end is removed back to the last complete line, and a torn header is replaced
    // by a whole one. The 5000 x characters are too long to be an interrupted history line, so
    // they are not deleted: they get a line end and stay.
    const Case cases[] = {
        {"a line cut inside its last number", kChainedHeader + first + cutAt57, kChainedHeader + first},
        {"a line cut after its comma", kChainedHeader + first + second.substr(0, 30), kChainedHeader + first},
        {"a line without its LF", kChainedHeader + first + second.substr(0, second.size() - 1), kChainedHeader + first},
        {"a torn header", kChainedHeader.substr(0, 20), kChainedHeader},
        {"an end longer than any line, not ours: ended and kept", kChainedHeader + first + std::string(5000, 'x'),
         kChainedHeader + first + std::string(5000, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        writeFile("history.csv", c.content);
        // The new line continues the chain of the last history line that was kept, passing over
        // the foreign text in the last case. When just the header is left, the chain begins again
        // from the empty value.
        const bool firstKept = c.kept.find(first) != std::string::npos;
        core::appendHistory("history.csv", row("VEH.003", kVan));
        EXPECT_EQ(readFile("history.csv"),
                  c.kept + chained({row("VEH.003", kVan)}, firstKept ? core::chainValue("", row("VEH.001", kVan)) : ""))
            << c.what;
        for (const CsvRecord& r : core::readHistory("history.csv")) EXPECT_EQ(r[core::kTotalMiles], "5700") << c.what;
    }
}

// "failure: file" as thrown by `action`, or "" when it succeeds.
template <typename Action>
std::string failureOf(Action&& action) {
    // Catches this one type, so any other exception still fails the test.
    try {
        action();
    } catch (const core::DataFileError& e) {
        return e.failure() + ": " + e.file();
    }
    return "";
}

// A failed append is cut back to the file's length before it: no part of
// the line stays to be read, or completed, later.
TEST_F(HistoryFile, FailuresNameTheFileAndLeaveWhatWasStored) {
    core::appendHistory("history.csv", row("VEH.001", kVan));
    const std::string stored = readFile("history.csv");
    const std::string line = chained({row("VEH.002", kVan)}, core::chainValue("", row("VEH.001", kVan)));
    auto halfThenFull = [](core::FileOps& o) {
        // The counter lives inside the lambda and starts at 0 whenever a fault is injected, so
        // each such case gets its half write first. `mutable` lets the lambda change it.
        o.write = [calls = 0](int fd, const void* data, std::size_t size) mutable -> ssize_t {
            return calls++ == 0 ? ::write(fd, data, size / 2) : (errno = ENOSPC, -1);
        };
    };
    struct Fault {
        const char* what;
        // A std::function, because the last fault captures halfThenFull.
        std::function<void(core::FileOps&)> inject;
        const char* failure;
        std::string left;  // after what was stored
    };
    // With fsync failing, the whole line had been written and is still taken out again, since the
    // caller is told that the append failed. When the cut back fails as well, half the line stays
    // in the file, and the error reported is the first one, the full disk.
    const Fault faults[] = {
        {"disk full",
         [](core::FileOps& o) { o.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; }; },
         "Disk full: history.csv", ""},
        {"no progress", [](core::FileOps& o) { o.write = [](int, const void*, std::size_t) -> ssize_t { return 0; }; },
         "Disk full: history.csv", ""},
        {"half the line, then disk full", halfThenFull, "Disk full: history.csv", ""},
        {"fsync", [](core::FileOps& o) { o.sync = [](int) { return errno = EIO, -1; }; },
         "Device I/O error: history.csv", ""},
        {"half the line, and the cut back fails too",
         [&](core::FileOps& o) {
             halfThenFull(o);
             o.truncate = [](int, off_t) { return errno = EIO, -1; };
         },
         "Disk full: history.csv", line.substr(0, line.size() / 2)},
    };
    for (const Fault& f : faults) {
        core::FileOps ops = core::systemFileOps();
        f.inject(ops);
        EXPECT_EQ(failureOf([&] { core::appendHistory("history.csv", row("VEH.002", kVan), ops); }), f.failure)
            << f.what;
        EXPECT_EQ(readFile("history.csv"), stored + f.left) << f.what;
        // The next append finds whatever was left unfinished and cuts it off.
        core::appendHistory("history.csv", row("VEH.002", kVan));
        // The same bytes as if the failure had not happened, so the repair also restores the right
        // value for the chain to continue from.
        EXPECT_EQ(readFile("history.csv"), stored + line) << f.what;
        // Back to one row, so that the next fault starts from the same content.
        writeFile("history.csv", stored);
    }
}

TEST_F(HistoryFile, WhatCannotBeAppendedTo) {
    std::filesystem::create_directory("folder");
    // A directory with the name of the history file: it exists but cannot be opened for writing.
    std::filesystem::create_directory("folder/history.csv");
    EXPECT_EQ(failureOf([&] { core::appendHistory("folder/history.csv", row("VEH.001", kVan)); }),
              "Path/File access error: folder/history.csv");
    EXPECT_EQ(failureOf([&] { core::appendHistory("gone/history.csv", row("VEH.001", kVan)); }),
              "Path not found: gone/history.csv");
    // Opening a FIFO just for writing normally waits until something reads from it, so the append
    // has to refuse it without waiting or this test would hang.
    ASSERT_EQ(::mkfifo("fifo.csv", 0600), 0);
    EXPECT_EQ(failureOf([&] { core::appendHistory("fifo.csv", row("VEH.001", kVan)); }),
              "Path/File access error: fifo.csv");
}

}  // namespace

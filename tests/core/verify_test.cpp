// --verify: the chain of history.csv, the vehicle files against it, the
// closed years it continues and the values kept outside it. Each change
// made outside pxm is found and named; only what a crash leaves (a torn
// last line, the one vehicle file it leaves a save ahead) is excused.
#include "core/history/verify.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "core/history/adopt.h"
#include "core/history/close_year.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/kept_chain.h"
#include "core/history/sha256.h"
#include "core/history/vehicle_deletion.h"
#include "core/vehicles/data_file.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::CsvRecord;
using core::HistoryEvent;
using core::VehicleRecord;
using testing_support::failureOf;
using testing_support::readFile;
using testing_support::writeFile;

constexpr std::time_t kWhen = 1772888709;  // 2026-03-07 13:05:09 UTC

// These are the standard's well-known digests of "abc" and of no bytes. They tie the chain to
// plain SHA-256, so an ordinary tool can work out its values too.
TEST(Chain, Sha256FromTheLibrary) {
    EXPECT_EQ(core::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(core::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Chain, ValueCoversThePreviousValueAndEveryField) {
    // printf '\r\na,b\r\n' | sha256sum
    EXPECT_EQ(core::chainValue("", {"a", "b"}), "3a0398c7aa70cd2bbea54a5caca1a4ea98da91a1c1d99091011e3e870d1aa475");
    // Each line below varies one thing against this base: the previous value, a field's text, the
    // bounds of the fields, their order. A field holding a comma is quoted when written as CSV, so
    // {"a,b"} and {"a", "b"} hash different text.
    const std::string base = core::chainValue("x", {"a", "b"});
    EXPECT_NE(core::chainValue("y", {"a", "b"}), base);
    EXPECT_NE(core::chainValue("x", {"a", "c"}), base);
    EXPECT_NE(core::chainValue("x", {"a,b"}), base);  // field bounds count
    EXPECT_NE(core::chainValue("x", {"b", "a"}), base);
}

// Sets or clears one environment variable for the life of the object.
class ScopedVariable {
public:
    // The old value is copied into a string before the variable is set, because setenv may
    // invalidate what getenv returned. The name is kept as a pointer, so it must outlive the
    // object; the callers pass literals.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // A variable that was not set before is removed again and not left empty. Objects for the same
    // variable can be nested, since they end in reverse order and each puts back what it found.
    ~ScopedVariable() { set(old_ ? old_->c_str() : nullptr); }

private:
    // A null value clears the variable; the 1 makes setenv replace a value already there.
    void set(const char* value) {
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

// What one run gave: done is false once a problem was found, while warnings alone leave it true.
struct Outcome {
    bool done;
    std::string out;
};

// Each call also checks that nothing went to the error stream, so a finding printed there fails
// the test that caused it. Without an anchor the summary has no anchor part.
Outcome verify(const std::string& dir = ".", const std::string& anchor = "") {
    std::ostringstream out, err;
    const bool done = core::printVerify(dir, out, err, anchor);
    EXPECT_EQ(err.str(), "");
    return {done, out.str()};
}

// history.csv's lines, line ends kept.
std::vector<std::string> lines(const std::string& file = "history.csv") {
    // The text must end in a line end: each step takes one line up to and including its '\n', so
    // that joining the lines gives the same bytes. An empty file gives no lines.
    const std::string text = readFile(file);
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at) + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// Overwrites the whole file with the lines joined as they are, so a line added, dropped or left
// without its chain value reaches the disk just so.
void setLines(const std::vector<std::string>& lines, const std::string& file = "history.csv") {
    std::string text;
    for (const std::string& line : lines) text += line;
    writeFile(file, text);
}

// A line without its last field (its chain value).
std::string unchained(const std::string& line) { return line.substr(0, line.rfind(',')) + "\r\n"; }

// The history's lines after the header, their chain worked out afresh from
// the start, as someone who rewrites the whole chain would.
void rechain(std::vector<std::string>& l) {
    // The first line after the header is chained to an empty value. The loop hands the same
    // variable to chainedLine each time and does not set it itself: chainedLine leaves the new
    // value in it for the next line.
    std::string previous;
    for (size_t i = 1; i < l.size(); ++i) {
        size_t pos = 0;
        CsvRecord fields = core::readCsvRecord(l[i], pos).value();
        // The old chain value goes first; left in, it would be hashed as one more field and the
        // line would carry two values.
        fields.pop_back();
        l[i] = core::chainedLine(previous, fields);
    }
}

// A data directory as pxm leaves it: two vehicles added, saves of each,
// every save's vehicle file and history line written.
class Verify : public ::testing::Test {
protected:
    // The tests name files relative to this directory. It is declared first, so it is set up
    // before the other members and outlives them.
    testing_support::ScopedTempDir dir;
    // Times are turned into dates in this zone, so the machine's own zone cannot change the lines.
    testing_support::ScopedTimeZone zone{"UTC0"};
    // Each helper adds 60 seconds before it writes a line, so the history's times rise and the
    // first line has kWhen + 60.
    std::time_t when = kWhen;
    // Name, fuel, maintenance, misc, business miles, personal miles, odometer and total miles, in
    // this order; the total of 5700 is 4500 business and 1200 personal.
    VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    // The comma and the quotes in the name put the CSV quoting to work in both files. The history
    // holds the name with apostrophes, and it must still agree with the vehicle file.
    VehicleRecord car{"Car, \"red\"", 10, 0, 0, 0, 0, 100, 0};

    // The vehicle file comes first and the history line after it, so a crash between the two
    // leaves the file ahead of the history and not behind it.
    void add(const char* file, const VehicleRecord& v) {
        core::writeRecord(file, v);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, file, v, when += 60));
    }
    // Changes the caller's record and leaves it changed, so van and car keep matching their files
    // after SetUp and later tests can build on them. The row is made from the record before and
    // after and is dereferenced unchecked, so the change must be one that changeRow gives a row
    // for.
    void save(const char* file, VehicleRecord& v, HistoryEvent event, const std::function<void(VehicleRecord&)>& change) {
        const VehicleRecord before = v;
        change(v);
        core::writeRecord(file, v);
        core::appendHistory("history.csv", *core::changeRow(event, file, before, v, when += 60));
    }
    void SetUp() override {
        add("VEH.001", van);                                                                   // line 2
        add("VEH.002", car);                                                                   // line 3
        save("VEH.001", van, HistoryEvent::Expenses, [](VehicleRecord& v) { v.fuelTotal += 25; });  // line 4
        save("VEH.002", car, HistoryEvent::Mileage, [](VehicleRecord& v) {                          // line 5
            // The three move together, so the total stays business plus personal and the odometer
            // advances by the same miles: the car ends at 50, 150 and 50.
            v.businessMiles += 50, v.totalMiles += 50, v.odometer += 50;
        });
        // A negative amount is an ordinary entry: misc goes from 789 to 780, and the line records
        // -9.
        save("VEH.001", van, HistoryEvent::Expenses, [](VehicleRecord& v) { v.miscTotal -= 9; });   // line 6
    }
};

TEST_F(Verify, EverythingInOrderIsOneLine) {
    EXPECT_EQ(verify().out, "history: 5 lines, chain intact; VEH.001..VEH.005 agree\n");
    EXPECT_TRUE(verify().done);
}

// The tampering table: each row a change made by hand, a script or a
// spreadsheet, the problem named, and the status (every one a problem).
TEST_F(Verify, EachChangeMadeOutsidePxmIsNamed) {
    const std::vector<std::string> original = lines();
    const std::string header = original[0];
    struct Tampering {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit;
        // Each part has to turn up somewhere in the output; further findings and their order are
        // left open.
        std::vector<std::string> named;  // parts of the findings
    };
    const Tampering cases[] = {
        {"a digit changed", [](auto& l) { l[3].replace(l[3].find(",1259,"), 6, ",1359,"); },
         {"line 4, slot 1: the chain breaks here"}},
        {"a digit changed in the last line", [](auto& l) { l[5].replace(l[5].find(",-9,"), 4, ",-8,"); },
         {"line 6, slot 1: the chain breaks here"}},
        {"a line removed", [](auto& l) { l.erase(l.begin() + 2); }, {"line 3, slot 1: the chain breaks here"}},
        {"a line inserted", [](auto& l) { l.insert(l.begin() + 3, l[2]); }, {"line 4, slot 2: the chain breaks here"}},
        {"a line made up", [](auto& l) { l.insert(l.begin() + 3, l[2].substr(0, l[2].rfind(',') + 1) + std::string(64, 'a') + "\r\n"); },
         {"line 4, slot 2: the chain breaks here"}},
        {"two lines swapped", [](auto& l) { std::swap(l[3], l[4]); }, {"line 4, slot 2: the chain breaks here",
                                                                      "line 5, slot 1: the chain breaks here"}},
        {"the last line removed", [](auto& l) { l.pop_back(); },
         {"VEH.001: does not agree with line 4, the last history line of slot 1 (misc 780 here, 789 there)"}},
        {"a chain value removed", [](auto& l) { l[4] = unchained(l[4]); },
         {"line 5, slot 2: no chain value after chained lines"}},
        {"a line that is no history line, in the middle", [](auto& l) { l.insert(l.begin() + 3, "a note\r\n"); },
         {"line 4: not a history line: put in or changed outside pxm"}},
        {"an empty line in the middle", [](auto& l) { l.insert(l.begin() + 2, "\r\n"); },
         {"line 3: not a history line"}},
        {"the header again in the middle", [&](auto& l) { l.insert(l.begin() + 4, header); },
         {"line 5: not a history line"}},
        {"an unchained line put before the first chained one", [](auto& l) { l.insert(l.begin() + 1, unchained(l[3])); },
         {"line 3, slot 1: the first chained line records no lines before it, but 1 line stands there"}},
        {"the chain taken out of every line, then an amount changed",
         [](auto& l) {
             // With no chained line left there is no break to find. What is left to report is that
             // nothing records these 5 lines, so the edited amount is not named itself.
             for (size_t i = 1; i < l.size(); ++i) l[i] = unchained(l[i]);
             l[3].replace(l[3].find(",1259,"), 6, ",1359,");
         },
         {"history.csv: 5 lines have no chain value, and no chained line records them"}},
    };
    for (const Tampering& t : cases) {
        // Each case edits its own copy, so one case's damage does not reach the next.
        std::vector<std::string> edited = original;
        t.edit(edited);
        setLines(edited);
        const Outcome o = verify();
        EXPECT_FALSE(o.done) << t.what;
        for (const std::string& part : t.named) EXPECT_NE(o.out.find(part), std::string::npos) << t.what << ":\n" << o.out;
        // The word stands in the closing count, so this checks that the summary owns up to the
        // finding as well.
        EXPECT_NE(o.out.find("problem"), std::string::npos) << t.what;
    }
    // The cases below change the vehicle files or remove the history, and need it whole to begin
    // with.
    setLines(original);

    struct FileTampering {
        const char* what;
        // Works on the disk itself and not on a list of lines, because these cases remove files
        // and put some in.
        std::function<void()> edit;
        std::vector<std::string> named;
    };
    const std::string van = readFile("VEH.001");
    core::writeRecord("VEH.001", {"Blue van", 1259, 56, 789, 4500, 1200, 35200, 5700});
    const std::string olderVan = readFile("VEH.001");  // as line 4 left it
    const FileTampering files[] = {
        {"a total changed", [] { writeFile("VEH.001", "\"Blue van\",1259,56,780,4500,1201,35200,5700\r\n"); },
         {"VEH.001: does not agree with line 6, the last history line of slot 1 (personal miles 1201 here, 1200 there)"}},
        {"an older copy", [&] { writeFile("VEH.001", olderVan); }, {"VEH.001: does not agree with line 6"}},
        {"the name changed", [] { writeFile("VEH.001", "\"Red van\",1259,56,780,4500,1200,35200,5700\r\n"); },
         {"(name Red van here, Blue van there)"}},
        {"the file removed", [] { std::filesystem::remove("VEH.001"); }, {"VEH.001: missing, but line 6"}},
        {"a vehicle put into an empty slot", [] { writeFile("VEH.003", "\"Extra\",1,2,3,4,5,6,9\r\n"); },
         {"VEH.003: holds a vehicle, but no history line of slot 3"}},
        {"the history removed", [] { std::filesystem::remove("history.csv"); },
         {"VEH.001: holds a vehicle, but there is no history.csv", "VEH.002: holds a vehicle, but there is no history.csv"}},
        {"the history emptied", [] { writeFile("history.csv", ""); },
         {"VEH.001: holds a vehicle, but history.csv holds no line"}},
        {"the history cut to its header", [&] { writeFile("history.csv", header); },
         {"VEH.002: holds a vehicle, but history.csv holds no line"}},
        // A torn last line that names no slot excuses no vehicle file.
        {"a vehicle file changed beside a torn last line", [&] {
             writeFile("VEH.002", "\"Car\",999999,0,0,0,0,1,0\r\n");
             setLines(original);
             writeFile("history.csv", readFile("history.csv") + "x");
         },
         {"VEH.002: does not agree with line 5", "warning: line 7: torn last line"}},
    };
    for (const FileTampering& f : files) {
        f.edit();
        const Outcome o = verify();
        EXPECT_FALSE(o.done) << f.what;
        for (const std::string& part : f.named) EXPECT_NE(o.out.find(part), std::string::npos) << f.what << ":\n" << o.out;
        writeFile("VEH.001", van);
        std::filesystem::remove("VEH.003");
        setLines(original);
        core::writeRecord("VEH.002", car);
    }
    // With everything put back the directory must pass again; if it did not, a finding above could
    // have come from leftovers and not from its own case.
    EXPECT_TRUE(verify().done) << verify().out;
}

TEST_F(Verify, ADeletedVehicleAgreesOnlyWhileItsFileIsGone) {
    core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Deleted, "VEH.002", car, when += 60));
    std::filesystem::remove("VEH.002");
    EXPECT_EQ(verify().out, "history: 6 lines, chain intact; VEH.001..VEH.005 agree\n");
    core::writeRecord("VEH.002", car);
    const Outcome o = verify();
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.out.find("VEH.002: holds a vehicle, but line 7, the last history line of slot 2, deleted it"),
              std::string::npos)
        << o.out;
}

// The file manager's Delete sets the file aside, writes the deleted line,
// then removes the file set aside. A kill between the first two steps is a
// warning until the next start writes the line, saying so; one after the
// line leaves nothing to tell. Only the file set aside by pxm, as the last
// line has it, excuses a missing vehicle file.
TEST_F(Verify, ADeletionCutShortBeforeItsLineIsFinishedAtTheNextStart) {
    // Kept to show further down that finishing the deletion adds one line and leaves the earlier
    // ones byte for byte.
    const std::string before = readFile("history.csv");
    // Moves the file to .VEH.002.deleting in the same directory. A second call finds no VEH.002
    // and fails, so it cannot replace what the first one set aside.
    core::setAside("VEH.002");
    EXPECT_EQ(failureOf([] { core::setAside("VEH.002"); }), "File not found");
    Outcome o = verify();
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.out,
              "warning: VEH.002: deleted, but a kill cut the deletion short before its history line: the next pxm to "
              "start here writes it\n"
              "history: 5 lines, chain intact; VEH.001..VEH.005 agree\n");

    // Changed outside pxm before it was set aside: no deletion of pxm's explains it.
    writeFile(".VEH.002.deleting", core::recordLine(van));
    // The file set aside now holds the van's totals, which slot 2's last line does not have, so it
    // no longer explains why VEH.002 is missing.
    EXPECT_FALSE(verify().done);
    writeFile(".VEH.002.deleting", core::recordLine(car));

    // Returns one message for each deletion whose line it had to write; the runs below that just
    // clear up return none.
    EXPECT_EQ(core::finishCutShortDeletions("", when += 60),
              std::vector<std::string>{"the deletion of VEH.002 was cut short before its history line: the line is "
                                       "written now"});
    EXPECT_EQ(readFile("history.csv"), before + lines().back());
    // The seven empty fields after the event are the amounts added and the odometer's start and
    // end, which a deletion does not have. The totals after them are the car's last ones: 10, 0,
    // 0, 50, 0, 150, 50.
    EXPECT_NE(lines().back().find(",2,\"Car, 'red'\",deleted,,,,,,,,10,0,0,50,0,150,50,"), std::string::npos)
        << lines().back();
    EXPECT_FALSE(std::filesystem::exists(".VEH.002.deleting"));
    EXPECT_EQ(verify().out, "history: 6 lines, chain intact; VEH.001..VEH.005 agree\n");
    // Running it again does nothing, so each start may call it.
    EXPECT_TRUE(core::finishCutShortDeletions("", when += 60).empty());

    // Killed after the line: the file set aside goes without a word.
    writeFile(".VEH.002.deleting", core::recordLine(car));
    EXPECT_EQ(verify().out, "history: 6 lines, chain intact; VEH.001..VEH.005 agree\n");
    EXPECT_TRUE(core::finishCutShortDeletions("", when += 60).empty());
    EXPECT_FALSE(std::filesystem::exists(".VEH.002.deleting"));
    // The header and six lines: the deletion was not written a second time.
    EXPECT_EQ(lines().size(), 7u);

    // A vehicle added to the slot since (the line once failed to be written):
    // the deletion's line has no place left, and the file set aside goes.
    add("VEH.002", car);
    writeFile(".VEH.002.deleting", core::recordLine(car));
    EXPECT_TRUE(core::finishCutShortDeletions("", when += 60).empty());
    EXPECT_FALSE(std::filesystem::exists(".VEH.002.deleting"));
    // The added line alone is new. A deleted line here would have contradicted the vehicle that
    // now stands in the slot.
    EXPECT_EQ(lines().size(), 8u);

    // Removed by hand, with nothing set aside: a problem.
    std::filesystem::remove("VEH.001");
    o = verify();
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.out.find("VEH.001: missing, but line 6, the last history line of slot 1, holds a vehicle"),
              std::string::npos)
        << o.out;
}

// The save went through, the crash came during the append of its line: the
// torn line excuses its slot's file only as far as it holds that file's
// totals whole.
TEST_F(Verify, ATornLastLineExcusesOnlyTheSaveItHolds) {
    const std::string stored = readFile("history.csv");
    VehicleRecord ahead = car;
    ahead.fuelTotal += 5;
    core::writeRecord("VEH.002", ahead);
    std::string previous = core::latestChainValue("history.csv");  // the line as the append writes it
    const std::string line = core::chainedLine(previous, *core::changeRow(HistoryEvent::Expenses, "VEH.002", car, ahead, when));
    // The first character after the last comma. Everything up to and including that comma holds
    // the totals whole, and the comma proves that the last of them was not cut.
    const size_t chainStart = line.rfind(',') + 1;
    struct Case {
        const char* what;
        std::string tail;
        // Whether the torn line accounts for VEH.002. The warning about the torn line itself is
        // expected either way.
        bool excused;
    };
    // The last total is 50, and leaving out two characters drops the comma and the 0. A 5 is left,
    // which reads as a number but is not the file's total, so this cut excuses nothing. A cut in
    // the chain value, or in the line end after it, costs none of the totals.
    const Case cases[] = {
        {"cut in its chain value", line.substr(0, chainStart + 10), true},
        {"cut just after its totals", line.substr(0, chainStart), true},
        {"cut before its line end", line.substr(0, line.size() - 1), true},
        {"cut in its last total", line.substr(0, chainStart - 2), false},
        {"cut after its slot", line.substr(0, 40), false},
        {"cut before its slot", line.substr(0, 12), false},
    };
    for (const Case& c : cases) {
        writeFile("history.csv", stored + c.tail);
        const Outcome o = verify();
        EXPECT_EQ(o.done, c.excused) << c.what << ":\n" << o.out;
        EXPECT_NE(o.out.find("warning: line 7: torn last line"), std::string::npos) << c.what << ":\n" << o.out;
        // The two sides must be equal, so the excuse is checked both ways: given where the totals
        // are whole and withheld where they are not.
        EXPECT_EQ(o.out.find("warning: VEH.002: one save ahead of line 5") != std::string::npos, c.excused)
            << c.what << ":\n" << o.out;
    }
    // It explains its own slot's file only, and only the totals it holds.
    writeFile("history.csv", stored + line.substr(0, chainStart));
    // A valid record, but in slot 1, while the torn line is about slot 2. VEH.002 is still
    // excused, so the failure comes from VEH.001.
    core::writeRecord("VEH.001", car);
    EXPECT_FALSE(verify().done);
    core::writeRecord("VEH.001", van);
    core::writeRecord("VEH.002", {"Car, \"red\"", 16, 0, 0, 50, 0, 150, 50});
    EXPECT_FALSE(verify().done);
}

// Lines written before the chain stand only as the first chained line
// records them: their count and a hash of their text.
TEST_F(Verify, LinesBeforeTheChainStandAsTheFirstChainedLineRecordsThem) {
    // The header of a history without the chain's fields: it ends at total_miles, with no place
    // for a count, a hash or a chain value.
    const std::string oldHeader =
        "time,slot,vehicle,event,fuel_added,maintenance_added,misc_added,business_added,personal_added,"
        "odometer_start,odometer_end,fuel,maintenance,misc,business_miles,personal_miles,odometer,total_miles\r\n";
    // The entry to come adds 1234 to a fuel total of 1. The small numbers leave ",1," and ",2,"
    // easy to find on their lines for the edits below.
    const VehicleRecord was{"Fresh", 1, 0, 0, 0, 0, 10, 0}, fresh{"Fresh", 1235, 0, 0, 0, 0, 10, 0};
    // A second, empty directory, so the chained history that SetUp wrote plays no part here.
    testing_support::ScopedTempDir other;
    core::writeRecord("VEH.003", fresh);
    const std::string before = core::csvLine(core::vehicleRow(HistoryEvent::Added, "VEH.003", was, kWhen));
    writeFile("history.csv", oldHeader + before + before);
    // Appending to a file without a chain starts one: this line carries the count of the lines
    // before it and the hash of their text, and the chain runs on from here.
    core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Expenses, "VEH.003", was, fresh, kWhen + 60));
    const std::vector<std::string> recorded = lines();
    ASSERT_EQ(recorded.size(), 4u);
    // The count is 2 and the hash covers the two lines with their line ends, but not the header.
    EXPECT_NE(recorded[3].find(",2," + core::sha256Hex(before + before) + ","), std::string::npos) << recorded[3];
    EXPECT_EQ(verify().out, "history: 3 lines, chain intact after 2 unchained; VEH.001..VEH.005 agree\n");

    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit;
    };
    // Putting one in front gives 3 lines against a recorded 2, and taking one out gives 1.
    // Changing one keeps the count, so the hash has to tell it. In the last case the lines are
    // untouched and the record is wrong, which is reported in the same way.
    const Case cases[] = {
        {"one more put in front", [&](auto& l) { l.insert(l.begin() + 1, before); }},
        {"one taken out", [](auto& l) { l.erase(l.begin() + 1); }},
        {"one changed", [](auto& l) { l[1].replace(l[1].find(",1,"), 3, ",9,"); }},
        {"the count it records changed", [](auto& l) { l[3].replace(l[3].find(",2,"), 3, ",3,"); }},
    };
    for (const Case& c : cases) {
        std::vector<std::string> edited = recorded;
        c.edit(edited);
        setLines(edited);
        const Outcome o = verify();
        EXPECT_FALSE(o.done) << c.what << ":\n" << o.out;
        EXPECT_NE(o.out.find(": the lines without a chain before it are not those it records"), std::string::npos)
            << c.what << ":\n" << o.out;
    }
}

TEST_F(Verify, CleanCasesAreNotFlagged) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string out;
    };
    // These are the whole amounts the history holds for the vehicle that two of the cases write.
    const VehicleRecord fresh{"Fresh", 1235, 0, 0, 0, 0, 10, 0};
    // The outputs are compared whole, warnings included. An empty directory and a lone header both
    // count as 0 lines and are in order: a history is missed only when a vehicle file is there.
    const Case cases[] = {
        {"no history, no vehicle", [] {}, "history: 0 lines, chain intact; VEH.001..VEH.005 agree\n"},
        {"only the header", [] { writeFile("history.csv", core::csvLine(core::chainedHistoryHeader())); },
         "history: 0 lines, chain intact; VEH.001..VEH.005 agree\n"},
        {"a fresh vehicle", [&] {
             // The typed amount of 1234.56 is stored rounded, as 1235, so the file agrees with a
             // history line made from whole numbers.
             core::writeTyped("VEH.003", "Fresh", {1234.56f, 0, 0, 0, 0, 10, 0});
             core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.003", fresh, kWhen));
         },
         "history: 1 line, chain intact; VEH.001..VEH.005 agree\n"},
        {"vehicles from before the history, adopted", [] {
             // There is no history.csv yet. Adopting writes one line for each of the two vehicles,
             // and the summary counts them apart.
             core::writeRecord("VEH.004", {"Old", 1, 2, 3, 4, 5, 6, 9});
             core::writeRecord("VEH.005", {"Older", 1, 2, 3, 4, 5, 6, 9});
             core::adoptVehicles("", kWhen);
         },
         "history: 2 lines, chain intact; VEH.001..VEH.005 agree, 2 adopted\n"},
        {"a history line that is no history line, last (cut short by a crash?)", [&] {
             core::writeRecord("VEH.003", fresh);
             core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.003", fresh, kWhen));
             // This line has its line end but not the fields of a history line. As the last line
             // it may come from a crash and gives a warning; the same kind of line in the middle
             // is a problem.
             writeFile("history.csv", readFile("history.csv") + "2026-03\r\n");
         },
         "warning: line 3: not a history line (cut short by a crash?), skipped\n"
         "history: 1 line, chain intact; VEH.001..VEH.005 agree\n"},
    };
    for (const Case& c : cases) {
        // Each case gets a directory of its own, without the two vehicles from SetUp; it ends with
        // the pass, before the next case makes another.
        testing_support::ScopedTempDir other;
        c.make();
        const Outcome o = verify();
        EXPECT_TRUE(o.done) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
    }
}

// A file that cannot be read (a FIFO, a folder or a device in its place)
// is a problem named among the findings, on the output as every other, and
// never opened. A mark that is no file refuses every change, and is named.
TEST_F(Verify, FilesItCannotReadAreNamed) {
    // For history.csv the vehicle files are not reported on top: without lines to compare with,
    // the one cause is named once. The other names leave the history readable, so its 5 lines are
    // still counted.
    const struct {
        const char* name;
        bool folder;
        std::string out;
    } cases[] = {
        {"history.csv", false, "history.csv: not a regular file\nhistory: 0 lines; 1 problem found\n"},
        {"history.csv", true, "history.csv: not a regular file\nhistory: 0 lines; 1 problem found\n"},
        {"VEH.002", false, "VEH.002: not a regular file\nhistory: 5 lines; 1 problem found\n"},
        {"CLOSED", false, "CLOSED: not a regular file: pxm refuses every change here while it is there\n"
                          "history: 5 lines; 1 problem found\n"},
        {".close-year", false, ".close-year: not a regular file: a close of a year may be incomplete here\n"
                               "history: 5 lines; 1 problem found\n"},
    };
    for (const auto& c : cases) {
        // Read while it is still an ordinary file. For a name that is not there the text is
        // "<missing>", and the end of the loop then writes nothing back.
        const std::string kept = readFile(c.name);
        std::filesystem::remove(c.name);
        // Opening a FIFO for reading waits for a writer, and there is none here, so a check that
        // opened it would hang the test.
        if (c.folder) std::filesystem::create_directory(c.name);
        else ASSERT_EQ(::mkfifo(c.name, 0600), 0);
        const Outcome o = verify();
        EXPECT_FALSE(o.done) << c.name;
        EXPECT_EQ(o.out, c.out) << c.name;
        // Works for a FIFO and for an empty folder alike, which clears the name for the file that
        // belongs there.
        std::filesystem::remove(c.name);
        if (kept != "<missing>") writeFile(c.name, kept);
    }
    EXPECT_TRUE(verify().done);
}

// Someone who rewrites the whole chain passes the chain's own check; a
// value kept elsewhere catches it: an anchor given on the command line, or
// the value pxm keeps under XDG_STATE_HOME.
TEST_F(Verify, AnchorsCatchAChainRewrittenWhole) {
    const std::vector<std::string> original = lines();
    const auto chainOfLine = [&](size_t index) {
        size_t pos = 0;
        return core::chainOf(*core::readCsvRecord(original[index], pos));
    };
    const std::string latest = core::latestChainValue("history.csv"), older = chainOfLine(4), oldest = chainOfLine(2);
    // The first 16 digits of a value are enough to find it, and the summary names the line that
    // carries it.
    EXPECT_EQ(verify(".", latest.substr(0, 16)).out,
              "history: 5 lines, chain intact; VEH.001..VEH.005 agree; anchor at line 6\n");
    EXPECT_EQ(verify(".", older).out, "history: 5 lines, chain intact; VEH.001..VEH.005 agree; anchor at line 5\n");
    EXPECT_TRUE(verify(".", latest.substr(0, 20)).done) << "more digits, upper case too";

    std::vector<std::string> rewritten = original;
    rewritten[3].replace(rewritten[3].find(",1259,"), 6, ",1359,");
    rewritten[3].replace(rewritten[3].find(",25,"), 4, ",125,");
    rechain(rewritten);
    setLines(rewritten);
    EXPECT_TRUE(verify().done) << "the chain alone holds: it was worked out afresh";
    EXPECT_TRUE(verify(".", oldest).done) << "the lines up to line 3 are as they were";
    for (const std::string& anchor : {latest.substr(0, 16), older}) {
        const Outcome o = verify(".", anchor);
        EXPECT_FALSE(o.done) << anchor;
        // A full anchor of 64 digits is named by its first 16 as well.
        EXPECT_NE(o.out.find("anchor " + anchor.substr(0, 16)), std::string::npos) << o.out;
        EXPECT_NE(o.out.find(": no chain value of the history begins so"), std::string::npos) << o.out;
    }
    // The value kept outside the directory catches it without being asked.
    setLines(original);
    // Kept while the history is whole. The run after it passes and says nothing of an anchor,
    // because none was given.
    core::keepChainValue(".", latest);
    EXPECT_EQ(verify().out, "history: 5 lines, chain intact; VEH.001..VEH.005 agree\n");
    setLines(rewritten);
    const Outcome o = verify();
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.out.find("the history no longer holds its latest chain value kept in " + core::keptChainFile(".") +
                         " (" + latest.substr(0, 16) + ")"),
              std::string::npos)
        << o.out;
    // A value of an earlier line kept (saves made elsewhere since) still holds.
    setLines(original);
    core::keepChainValue(".", older);
    EXPECT_TRUE(verify().done);
    // An anchor has 16 to 64 hex digits in either case: 15 are too few and 65 too many.
    EXPECT_FALSE(core::isAnchor("0123456789abcde"));
    EXPECT_FALSE(core::isAnchor(std::string(65, 'a')));
    EXPECT_TRUE(core::isAnchor("0123456789ABCDEF"));
}

TEST(KeptChain, OneFilePerDirectoryUnderTheStateFolder) {
    testing_support::ScopedTempDir dir;
    std::filesystem::create_directory("cars");
    // A home inside the temporary directory, so the test leaves the user's own state folder alone.
    const std::string home = dir.path() + "/home";
    // With XDG_STATE_HOME cleared, the folder is taken from HOME as .local/state.
    ScopedVariable state("XDG_STATE_HOME", nullptr), homeVariable("HOME", home.c_str());
    EXPECT_EQ(core::keptChainValue("cars"), std::nullopt);
    // The home folder does not exist yet; keeping a value makes the folders it needs.
    core::keepChainValue("cars", std::string(64, 'b'));
    EXPECT_EQ(core::keptChainValue("cars"), std::string(64, 'b'));
    EXPECT_EQ(core::keptChainValue("."), std::nullopt) << "another directory";
    EXPECT_TRUE(core::keptChainFile("cars").starts_with(home + "/.local/state/pxm/"));
    // Mode 0700: nobody but the owner can list or enter the folder.
    EXPECT_EQ((std::filesystem::status(home + "/.local/state/pxm").permissions() & std::filesystem::perms::all),
              std::filesystem::perms::owner_all);
    // The directory's full path is written into the file, though the call named it by a relative
    // one.
    EXPECT_NE(readFile(core::keptChainFile("cars")).find(dir.path() + "/cars\n"), std::string::npos);
    {
        // XDG_STATE_HOME goes before HOME while it is set. Its folder leads to another file, so
        // the value kept under HOME is not seen until the block ends. The temporary string may go
        // at once, since setenv copies it.
        ScopedVariable xdg("XDG_STATE_HOME", (dir.path() + "/xdg").c_str());
        EXPECT_TRUE(core::keptChainFile("cars").starts_with(dir.path() + "/xdg/pxm/"));
        EXPECT_EQ(core::keptChainValue("cars"), std::nullopt);
    }
    // A damaged file keeps nothing; without a state folder nothing is kept.
    writeFile(core::keptChainFile("cars"), "garbage");
    // Damaged contents read as no value at all, with no error, so the history is not judged by
    // them.
    EXPECT_EQ(core::keptChainValue("cars"), std::nullopt);
    ScopedVariable noHome("HOME", nullptr);
    // An empty name stands for having no place to keep a value. Keeping one then does nothing and
    // does not fail.
    EXPECT_EQ(core::keptChainFile("cars"), "");
    core::keepChainValue("cars", std::string(64, 'c'));
    EXPECT_EQ(core::keptChainValue("cars"), std::nullopt);
}

// A directory from before the history: its vehicles are adopted once, at
// the first start; a vehicle file put in after that is not.
TEST(Adoption, VehiclesWithoutALineAreTakenInOnce) {
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};
    // Adopting also keeps the chain value outside the directory, so the state folder is put inside
    // the temporary one.
    ScopedVariable state("XDG_STATE_HOME", (dir.path() + "/state").c_str());
    std::filesystem::create_directory("cars");
    const VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    core::writeRecord("cars/VEH.001", van);
    core::appendHistory("cars/history.csv", core::vehicleRow(HistoryEvent::Added, "cars/VEH.001", van, kWhen));
    // A vehicle file with no history line beside it. Slot 1 has its line, so what is reported
    // below concerns slot 3 alone.
    core::writeRecord("cars/VEH.003", {"Old car", 10, 0, 0, 0, 0, 100, 0});
    EXPECT_FALSE(verify("cars").done);
    EXPECT_NE(verify("cars").out.find("VEH.003: holds a vehicle, but no history line of slot 3 (from before the history? "
                                      "pxm adopts it at its next start here)"),
              std::string::npos);

    // Returns how many vehicles were taken in. Slot 1 has a line already and is passed over.
    EXPECT_EQ(core::adoptVehicles("cars", kWhen + 60), 1);
    // The rows come without the header, so rows[1] is the second history line, the one just
    // written.
    const std::vector<CsvRecord> rows = core::readHistory("cars/history.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][core::kEvent], "adopted");
    EXPECT_EQ(rows[1][core::kSlot], "3");
    EXPECT_EQ(rows[1][core::kFuel], "10");
    EXPECT_EQ(rows[1][core::kOdometer], "100");
    EXPECT_EQ(verify("cars").out, "history: 2 lines, chain intact; VEH.001..VEH.005 agree, 1 adopted\n");
    // The value of the adopted line is now the one kept, so a later check of the directory expects
    // to find it in the history.
    EXPECT_EQ(core::keptChainValue("cars"), core::latestChainValue("cars/history.csv"));

    core::writeRecord("cars/VEH.004", {"Slipped in", 1, 0, 0, 0, 0, 1, 0});
    // The adopted line from the first call shows that the taking in is done here, so this vehicle
    // stays outside.
    EXPECT_EQ(core::adoptVehicles("cars", kWhen + 120), 0);
    const Outcome o = verify("cars");
    EXPECT_FALSE(o.done);
    // The line end is part of the text looked for: the hint about adopting at the next start must
    // not follow this time.
    EXPECT_NE(o.out.find("VEH.004: holds a vehicle, but no history line of slot 4\n"), std::string::npos) << o.out;

    // No history at all: it begins with the adopted lines.
    std::filesystem::create_directory("old");
    core::writeRecord("old/VEH.002", van);
    EXPECT_EQ(core::adoptVehicles("old", kWhen), 1);
    EXPECT_EQ(verify("old").out, "history: 1 line, chain intact; VEH.001..VEH.005 agree, 1 adopted\n");
    // Nothing is written in a closed year.
    std::filesystem::create_directory("2025");
    // The mark alone stops it: the vehicle has no line and there is no history, just as in the
    // folder before, where it was adopted.
    core::writeRecord("2025/VEH.001", van);
    writeFile("2025/CLOSED", "2025\n");
    EXPECT_EQ(core::adoptVehicles("2025", kWhen), 0);
    EXPECT_FALSE(testing_support::fileExists("2025/history.csv"));
}

// Copies the folder `from`, which holds files only, to `to`, modes and
// all: its files first, then its own mode, which may forbid adding them.
void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directory(to);
    // Each file's mode goes along with its contents, so a write-protected file is write-protected
    // in the copy too.
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), to / entry.path().filename());
    std::filesystem::permissions(to, std::filesystem::status(from).permissions());
}

// A copy of a folder to put it back from, removed with the test.
struct SavedFolder {
    // The target is moved into the member before the copy starts, so the body has to use path; the
    // parameter is empty or unspecified by then.
    SavedFolder(const std::filesystem::path& from, std::filesystem::path to) : path(std::move(to)) {
        copyFolder(from, path);
    }
    // The copy has taken over the closed folder's mode, which grants no writing, and deleting
    // entries from a folder needs just that.
    ~SavedFolder() { testing_support::removeTree(path); }
    std::filesystem::path path;
};

// A closed year that the live history continues: checked from the live
// directory and from inside, its sums, its mark, its files, its chain.
TEST_F(Verify, ClosedYearsAreCheckedWhole) {
    std::ostringstream out, err;
    // Asserted, since all that follows needs the folder 2026 that the close makes; on failure the
    // error text tells why.
    ASSERT_TRUE(core::closeYear(".", 2026, {2027, 1, 5}, kWhen + 30000000, out, err)) << err.str();
    // The live history starts afresh with one line for each of the two vehicles. The closed one
    // has its 5 lines and two closing ones, which makes 7.
    EXPECT_EQ(verify().out, "history: 2 lines, chain intact; VEH.001..VEH.005 agree; closed year 2026 intact\n");
    EXPECT_EQ(verify("2026").out, "history: 7 lines, chain intact; VEH.001..VEH.005 agree\n");
    // The folder is left at mode 0555: reading and entering, no writing, even for its owner.
    EXPECT_EQ(std::filesystem::status("2026").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                  std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                  std::filesystem::perms::others_read | std::filesystem::perms::others_exec);

    // The copy lies beside the data directory and not in it, so the checks do not come across it
    // as another folder there.
    const SavedFolder saved("2026", dir.path() + "-2026");
    // Takes away whatever a case left, a FIFO or an added file included, and puts the saved files
    // back with their modes, so each case starts from the closed year as pxm left it.
    const auto restore = [&] {
        testing_support::removeTree("2026");
        copyFolder(saved.path, "2026");
    };
    // Adding or removing an entry needs write permission on the folder, changing a file's contents
    // needs it on the file. An empty name opens the folder alone. Without this the edits would
    // fail for an ordinary user and the cases would test an untouched year.
    const auto writable = [](const std::string& file) {
        std::filesystem::permissions("2026", std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        if (!file.empty() && std::filesystem::exists(file))
            std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    };
    struct Tampering {
        const char* what;
        std::function<void()> edit;
        // The same damage is looked at twice. From the live directory the findings about the
        // closed year start with "in 2026/:", from inside they do not. Links between the two
        // histories are found from the live side alone.
        std::vector<std::string> live, inside;  // parts of the findings of each
    };
    const Tampering cases[] = {
        {"history.csv and VEH.002 removed", [&] {
             writable("");
             std::filesystem::remove("2026/history.csv");
             std::filesystem::remove("2026/VEH.002");
         },
         {"in 2026/: history.csv: missing, but SHA256SUMS lists it", "in 2026/: VEH.002: missing, but SHA256SUMS lists it",
          "line 2, slot 1: does not continue 2026/history.csv, whose last chain value differs"},
         {"history.csv: missing, but SHA256SUMS lists it", "VEH.001: holds a vehicle, but there is no history.csv"}},
        {"the folder removed", [&] {
             // With the folder gone there is no inside to check, so the list for it is empty and
             // the loop skips that run.
             writable("");
             std::filesystem::remove_all("2026");
         },
         {"line 2, slot 1: continues the closed year 2026, but 2026/ is missing"},
         {}},
        {"a vehicle file edited", [&] {
             writable("2026/VEH.001");
             writeFile("2026/VEH.001", "\"Blue van\",1,56,780,4500,1200,35200,5700\r\n");
         },
         {"in 2026/: VEH.001: not as SHA256SUMS has it: changed after the close", "in 2026/: VEH.001: does not agree with line 7"},
         {"VEH.001: not as SHA256SUMS has it"}},
        {"the sums written afresh after an edit", [&] {
             writable("2026/VEH.001");
             writeFile("2026/VEH.001", "\"Blue van\",1,56,780,4500,1200,35200,5700\r\n");
             writable("2026/SHA256SUMS");
             std::string sums = readFile("2026/SHA256SUMS");
             const size_t at = sums.find("  VEH.001");
             sums.replace(at - 64, 64, core::sha256Hex(readFile("2026/VEH.001")));
             writeFile("2026/SHA256SUMS", sums);
         },
         {"in 2026/: VEH.001: does not agree with line 7"},
         {"VEH.001: does not agree with line 7"}},
        {"its mark removed", [&] {
             writable("");
             std::filesystem::remove("2026/CLOSED");
         },
         {"in 2026/: CLOSED: missing: the closed year's mark was removed"},
         {"CLOSED: missing: the closed year's mark was removed"}},
        // The history's closing lines still tell a closed year.
        {"its mark and its sums removed", [&] {
             writable("");
             std::filesystem::remove("2026/CLOSED");
             std::filesystem::remove("2026/SHA256SUMS");
         },
         {"in 2026/: CLOSED: missing", "in 2026/: SHA256SUMS: missing"},
         {"CLOSED: missing: the closed year's mark was removed", "SHA256SUMS: missing"}},
        {"its mark a FIFO", [&] {
             writable("");
             std::filesystem::remove("2026/CLOSED");
             // Opening this for reading would wait for a writer, so the finding also shows that
             // the mark's kind is looked at before its contents.
             ASSERT_EQ(::mkfifo("2026/CLOSED", 0444), 0);
         },
         {"in 2026/: CLOSED: not a regular file: the closed year's mark was replaced"},
         {"CLOSED: not a regular file: the closed year's mark was replaced"}},
        // Nothing is adopted there, nor said to be.
        {"its mark removed, a vehicle file put in", [&] {
             writable("");
             std::filesystem::remove("2026/CLOSED");
             writeFile("2026/VEH.004", "\"Extra\",1,0,0,0,0,1,0\r\n");
             // Without the mark the folder is still treated as closed, so the extra vehicle gets
             // no line. The findings below end right after the slot, with no word that it will be
             // adopted.
             EXPECT_EQ(core::adoptVehicles("2026", kWhen + 30000600), 0);
         },
         {"in 2026/: VEH.004: holds a vehicle, but no history line of slot 4\n"},
         {"VEH.004: holds a vehicle, but no history line of slot 4\n", "CLOSED: missing"}},
        {"its mark naming another year", [&] {
             writable("2026/CLOSED");
             // Two findings from one edit: the year no longer fits the folder's name, and the file
             // no longer fits its sum.
             writeFile("2026/CLOSED", "2025\n");
         },
         {"in 2026/: CLOSED: does not say 2026, the year of its folder", "in 2026/: CLOSED: not as SHA256SUMS has it"},
         {"CLOSED: not as SHA256SUMS has it"}},
        {"a vehicle file put in", [&] {
             writable("");
             writeFile("2026/VEH.004", "\"Extra\",1,0,0,0,0,1,0\r\n");
         },
         {"in 2026/: VEH.004: not in SHA256SUMS: put in after the close", "in 2026/: VEH.004: holds a vehicle"},
         {"VEH.004: not in SHA256SUMS"}},
        {"its sums removed", [&] {
             writable("");
             std::filesystem::remove("2026/SHA256SUMS");
         },
         {"in 2026/: SHA256SUMS: missing"},
         {"SHA256SUMS: missing"}},
    };
    for (const Tampering& t : cases) {
        t.edit();
        const Outcome live = verify();
        EXPECT_FALSE(live.done) << t.what;
        for (const std::string& part : t.live) EXPECT_NE(live.out.find(part), std::string::npos) << t.what << ":\n" << live.out;
        // The case that removes the folder leaves nothing to look into, and just the live findings
        // count for it.
        if (std::filesystem::exists("2026")) {
            const Outcome inside = verify("2026");
            EXPECT_FALSE(inside.done) << t.what;
            for (const std::string& part : t.inside)
                EXPECT_NE(inside.out.find(part), std::string::npos) << t.what << ":\n" << inside.out;
        }
        restore();
    }
    // Shows that restoring brings back a year that passes, so each failure above came from its own
    // edit.
    EXPECT_TRUE(verify().done) << verify().out;
    // An anchor of the closed year is found there.
    const std::string last = core::latestChainValue("2026/history.csv");
    EXPECT_EQ(verify(".", last.substr(0, 16)).out,
              "history: 2 lines, chain intact; VEH.001..VEH.005 agree; closed year 2026 intact; anchor at "
              "2026/history.csv line 8\n");
}

}  // namespace

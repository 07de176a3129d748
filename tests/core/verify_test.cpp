// --verify: the chain of history.csv and the vehicle files against it. Each
// change made outside pxm is found and named; what a crash or an older pxm
// leaves is not taken for one.
#include "core/history/verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/sha256.h"
#include "core/vehicles/datafile.h"
#include "support/temp_dir.h"
#include "support/time_zone.h"

namespace {

using core::CsvRecord;
using core::HistoryEvent;
using core::VehicleRecord;
using testing_support::readFile;
using testing_support::writeFile;

constexpr std::time_t kWhen = 1772888709;  // 2026-03-07 13:05:09 UTC

TEST(Chain, Sha256FromTheLibrary) {
    EXPECT_EQ(core::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(core::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The hashed bytes are the previous value, a CRLF and the row as a CSV line. With an empty
// previous value and the fields a and b, that is the text in the printf below.
TEST(Chain, ValueCoversThePreviousValueAndEveryField) {
    // printf '\r\na,b\r\n' | sha256sum
    EXPECT_EQ(core::chainValue("", {"a", "b"}), "3a0398c7aa70cd2bbea54a5caca1a4ea98da91a1c1d99091011e3e870d1aa475");
    const std::string base = core::chainValue("x", {"a", "b"});
    EXPECT_NE(core::chainValue("y", {"a", "b"}), base);
    EXPECT_NE(core::chainValue("x", {"a", "c"}), base);
    EXPECT_NE(core::chainValue("x", {"a,b"}), base);  // field bounds count
    EXPECT_NE(core::chainValue("x", {"b", "a"}), base);
}

// done stays true when out holds nothing worse than warnings, and is false once there is a
// problem.
struct Outcome {
    bool done;
    std::string out;
};

// Checks the current directory, so a test needs its temporary directory in place first. Problems
// and warnings alike are expected in out; err has to stay empty.
Outcome verify() {
    std::ostringstream out, err;
    const bool done = core::printVerify(".", out, err);
    EXPECT_EQ(err.str(), "");
    return {done, out.str()};
}

// A data directory as pxm leaves it: two vehicles added, saves of each,
// every save's vehicle file and history line written.
class Verify : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir;
    testing_support::ScopedTimeZone zone{"UTC0"};
    // add and save move this on by a minute before they use it, so the first history line carries
    // 13:06:09 and no two of their lines share a time.
    std::time_t when = kWhen;
    // After the name come fuel, maintenance, misc, business miles, personal miles, odometer and
    // total miles. The total is the sum of both kinds of miles: 4500 + 1200 = 5700.
    VehicleRecord van{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};
    VehicleRecord car{"Car, \"red\"", 10, 0, 0, 0, 0, 100, 0};

    // The file is written before its history line, as in save, so a stop between the two leaves
    // the file one step ahead of the history.
    void add(const char* file, const VehicleRecord& v) {
        core::writerecord(file, v);
        core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, file, v, when += 60));
    }
    // v is changed in place, so van and car go on holding what their files hold; the copy taken
    // first gives changeRow the old totals. The change must be one that yields a row, since the
    // result is dereferenced at once.
    void save(const char* file, VehicleRecord& v, HistoryEvent event, const std::function<void(VehicleRecord&)>& change) {
        const VehicleRecord before = v;
        change(v);
        core::writerecord(file, v);
        core::appendHistory("history.csv", *core::changeRow(event, file, before, v, when += 60));
    }
    void SetUp() override {
        add("VEH.001", van);                                                                   // line 2
        add("VEH.002", car);                                                                   // line 3
        save("VEH.001", van, HistoryEvent::Expenses, [](VehicleRecord& v) { v.fueltotal += 25; });  // line 4
        save("VEH.002", car, HistoryEvent::Mileage, [](VehicleRecord& v) {                          // line 5
            v.busmiles += 50, v.totmiles += 50, v.vehmileage += 50;
        });
        save("VEH.001", van, HistoryEvent::Expenses, [](VehicleRecord& v) { v.misctotal -= 9; });   // line 6
    }
    // Element i is line i + 1 of the file, the header being element 0. Line ends stay on so that
    // setLines can join the elements back to the same bytes. The text has to end in a line feed.
    std::vector<std::string> lines() {  // of history.csv, line ends kept
        const std::string text = readFile("history.csv");
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at) + 1;
            out.push_back(text.substr(at, end - at));
            at = end;
        }
        return out;
    }
    void setLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line;
        writeFile("history.csv", text);
    }
};

TEST_F(Verify, EverythingInOrderIsOneLine) {
    // The header is not counted, hence 5 for a file of six lines, and slots with neither a file
    // nor a row count as in agreement.
    EXPECT_EQ(verify().out, "history: 5 lines, chain intact; VEH.001..VEH.005 agree\n");
    EXPECT_TRUE(verify().done);
}

TEST_F(Verify, EachChangeMadeOutsidePxmIsNamed) {
    const std::vector<std::string> original = lines();
    const std::string olderVan = readFile("VEH.001");  // before line 6's save
    struct Tampering {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit;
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
        {"a chain value removed", [](auto& l) { l[4] = l[4].substr(0, l[4].rfind(',')) + "\r\n"; },
         {"line 5, slot 2: no chain value after chained lines"}},
    };
    for (const Tampering& t : cases) {
        std::vector<std::string> edited = original;
        t.edit(edited);
        setLines(edited);
        const Outcome o = verify();
        EXPECT_FALSE(o.done) << t.what;
        for (const std::string& part : t.named) EXPECT_NE(o.out.find(part), std::string::npos) << t.what << ":\n" << o.out;
        EXPECT_NE(o.out.find("problem"), std::string::npos) << t.what;
    }
    // From here on the history is whole again, so whatever is found comes from the vehicle file.
    setLines(original);

    struct FileTampering {
        const char* what;
        std::string content;
        std::string named;
    };
    const FileTampering files[] = {
        {"a total changed", "\"Blue van\",1259,56,780,4500,1201,35200,5700\r\n",
         "VEH.001: does not agree with line 6, the last history line of slot 1 (personal miles 1201 here, 1200 there)"},
        {"an older copy", olderVan, "VEH.001: does not agree with line 6"},
        {"the name changed", "\"Red van\",1259,56,780,4500,1200,35200,5700\r\n", "(name Red van here, Blue van there)"},
        {"the file removed", "", "VEH.001: missing, but line 6"},
    };
    // olderVan is the file as line 4 left it: take that one again.
    core::writerecord("VEH.001", {"Blue van", 1259, 56, 789, 4500, 1200, 35200, 5700});
    const std::string older = readFile("VEH.001");
    core::writerecord("VEH.001", van);
    const std::string current = readFile("VEH.001");
    for (const FileTampering& f : files) {
        writeFile("VEH.001", f.content == olderVan ? older : f.content);
        const Outcome o = verify();
        EXPECT_FALSE(o.done) << f.what;
        EXPECT_NE(o.out.find(f.named), std::string::npos) << f.what << ":\n" << o.out;
    }
    writeFile("VEH.001", current);
    EXPECT_TRUE(verify().done);
}

TEST_F(Verify, ADeletedVehicleAgreesOnlyWhileItsFileIsGone) {
    core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Deleted, "VEH.002", car, when += 60));
    core::deletefile("VEH.002");
    EXPECT_EQ(verify().out, "history: 6 lines, chain intact; VEH.001..VEH.005 agree\n");
    // The totals written back are the ones last recorded; the mere presence of a file after a
    // Deleted row is the problem.
    core::writerecord("VEH.002", car);
    const Outcome o = verify();
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.out.find("VEH.002: holds a vehicle, but line 7, the last history line of slot 2, deleted it"),
              std::string::npos)
        << o.out;
}

TEST_F(Verify, ATornLastLineIsAWarningAndExplainsItsSlotsFile) {
    const std::string stored = readFile("history.csv");
    // The save went through, the crash came during the append of its line.
    VehicleRecord ahead = car;
    ahead.fueltotal += 5;
    core::writerecord("VEH.002", ahead);
    const std::string line = core::csvLine(*core::changeRow(HistoryEvent::Expenses, "VEH.002", car, ahead, when));
    struct Case {
        const char* what;
        std::string tail;
    };
    // The first 12 characters end before the slot column, so that torn row cannot name its slot,
    // yet VEH.002 must still be matched to it. The last case loses just the final line feed.
    const Case cases[] = {
        {"cut after its slot", line.substr(0, 40)},
        {"cut before its slot", line.substr(0, 12)},
        {"cut before its line end", line.substr(0, line.size() - 1)},
    };
    for (const Case& c : cases) {
        writeFile("history.csv", stored + c.tail);
        const Outcome o = verify();
        EXPECT_TRUE(o.done) << c.what << ":\n" << o.out;
        EXPECT_NE(o.out.find("warning: line 7: torn last line"), std::string::npos) << c.what << ":\n" << o.out;
        EXPECT_NE(o.out.find("warning: VEH.002: one save ahead of line 5"), std::string::npos) << c.what << ":\n"
                                                                                           << o.out;
    }
    // It explains one file only: a second one out of step is a problem.
    writeFile("history.csv", stored + line.substr(0, 40));
    // VEH.002 is still one save ahead from the cases above, and the car's totals in slot 1 do not
    // fit that slot's last row.
    core::writerecord("VEH.001", car);
    EXPECT_FALSE(verify().done);
}

TEST_F(Verify, CleanCasesAreNotFlagged) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string out;
    };
    const std::string oldHeader =
        "time,slot,vehicle,event,fuel_added,maintenance_added,misc_added,business_added,personal_added,"
        "odometer_start,odometer_end,fuel,maintenance,misc,business_miles,personal_miles,odometer,total_miles\r\n";
    const VehicleRecord fresh{"Fresh", 1235, 0, 0, 0, 0, 10, 0};
    const Case cases[] = {
        {"no history, no vehicle", [] {}, "history: 0 lines, chain intact; VEH.001..VEH.005 agree\n"},
        {"only the header", [] { writeFile("history.csv", core::csvLine(core::chainedHistoryHeader())); },
         "history: 0 lines, chain intact; VEH.001..VEH.005 agree\n"},
        {"a fresh vehicle", [&] {
             // The file is given 1234.56 and the history row 1235, so the two agree when the typed
             // amount is rounded to a whole number.
             core::writetyped("VEH.003", "Fresh", {1234.56f, 0, 0, 0, 0, 10, 0});
             core::appendHistory("history.csv", core::vehicleRow(HistoryEvent::Added, "VEH.003", fresh, kWhen));
         },
         "history: 1 line, chain intact; VEH.001..VEH.005 agree\n"},
        {"lines from before the chain, then chained ones", [&] {
             // The file holds the final state from the start; the history gets there in two rows,
             // fuel 1 without a chain value and then 1 to 1235 with one. The chain is judged from
             // the first chained row on.
             core::writerecord("VEH.003", fresh);
             writeFile("history.csv", oldHeader +
                                          core::csvLine(core::vehicleRow(HistoryEvent::Added, "VEH.003",
                                                                         VehicleRecord{"Fresh", 1, 0, 0, 0, 0, 10, 0}, kWhen)));
             VehicleRecord was{"Fresh", 1, 0, 0, 0, 0, 10, 0};
             core::appendHistory("history.csv", *core::changeRow(HistoryEvent::Expenses, "VEH.003", was, fresh, kWhen));
         },
         "history: 2 lines, chain intact after 1 unchained; VEH.001..VEH.005 agree\n"},
        {"only lines from before the chain", [&] {
             // Even without chain values the last row is held against the file, so the slot is not
             // called unverified.
             core::writerecord("VEH.003", fresh);
             writeFile("history.csv",
                       oldHeader + core::csvLine(core::vehicleRow(HistoryEvent::Added, "VEH.003", fresh, kWhen)));
         },
         "history: 1 line, none chained (written before the chain); VEH.001..VEH.005 agree\n"},
        {"a vehicle file without a history line", [] {
             // With no row to compare against, the file draws a warning and is counted apart, yet
             // done stays true.
             core::writerecord("VEH.004", {"Old", 1, 2, 3, 4, 5, 6, 9});
         },
         "warning: VEH.004: no history line, unverified\n"
         "history: 0 lines, chain intact; VEH.001..VEH.005 agree, 1 unverified\n"},
    };
    for (const Case& c : cases) {
        // Takes the place of the fixture's directory for this round, so the vehicles from SetUp do
        // not show up in the expected text.
        testing_support::ScopedTempDir other;
        c.make();
        const Outcome o = verify();
        EXPECT_TRUE(o.done) << c.what;
        EXPECT_EQ(o.out, c.out) << c.what;
    }
}

}  // namespace

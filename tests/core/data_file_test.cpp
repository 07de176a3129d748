/*
 * Checks the one-line vehicle files byte by byte: what a save writes, what a read makes of lines
 * written by hand, and which error text each failure gives. Tests on the fixture use bare names
 * such as VEH.001, so they depend on its temporary directory being the current one. Errors reach
 * the checks as text through failureOf, with "" standing for success. Failing system calls are
 * staged by copying the table of file operations, replacing one or more entries and passing the
 * copy to the save; the directory listing then shows whether a temporary file stayed behind.
 */
#include "core/vehicles/data_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>

#include "core/files/file_ops.h"
#include "core/files/safe_write.h"
#include "core/vehicles/slot_probe.h"
#include "support/as_nobody.h"
#include "support/failure_of.h"
#include "support/sample_data.h"
#include "support/temp_dir.h"

namespace {

using testing_support::kBlueVan;
using testing_support::kBlueVanLine;

using core::DataFileError;
using core::VehicleRecord;
using testing_support::failureOf;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

// Starts from a fresh record, so values left from an earlier read cannot make a comparison pass.
// Errors from readRecord go through to the caller, which is how failureOf gets to see them.
VehicleRecord readBack(const std::string& file) {
    VehicleRecord record;
    core::readRecord(file, record);
    return record;
}

// Comparing the whole set of names finds leftovers without knowing how a temporary file is called.
// The iterator leaves out "." and ".." but does list other names with a leading dot, which the
// save's temporary files have.
std::set<std::string> directoryEntries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
}

class DataFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so files made by one test are gone before the
    // next begins and the same slot names can be used again.
    testing_support::ScopedTempDir dir;
};

TEST(DataFileErrorTest, NamesFailureAndFile) {
    const DataFileError error("Disk full", "VEH.001");
    EXPECT_STREQ(error.what(), "Disk full: VEH.001");
    EXPECT_EQ(error.failure(), "Disk full");
    EXPECT_EQ(error.file(), "VEH.001");
}

TEST(DataFileErrorTest, FailureNames) {
    // Several errno values share one text. EFBIG counts as a full disk, which the file size limit
    // test further down depends on: its write fails with that value.
    const std::pair<int, const char*> cases[] = {
        {ENOENT, "File not found"},       {ENOTDIR, "Path not found"},
        {ENOSPC, "Disk full"},            {EDQUOT, "Disk full"},
        {EFBIG, "Disk full"},             {EACCES, "Permission denied"},
        {EPERM, "Permission denied"},     {EROFS, "Permission denied"},
        {EISDIR, "Path/File access error"}, {EBUSY, "Path/File access error"},
        {ETXTBSY, "Path/File access error"}, {ELOOP, "Path/File access error"},
        {ENAMETOOLONG, "Path/File access error"}, {EIO, "Device I/O error"},
        {ENXIO, "Disk not ready"},        {ENODEV, "Disk not ready"},
        {ENOMEDIUM, "Disk not ready"},    {EINVAL, "Device I/O error"},
    };
    for (const auto& [error, name] : cases) EXPECT_EQ(core::failureName(error), name) << error;
}

TEST_F(DataFileTest, WholeNumberLineIsExactAndReadsBack) {
    EXPECT_EQ(core::recordLine(kBlueVan), kBlueVanLine);
    // The length is checked apart from the text, so a change to the shared sample that kept both
    // sides of the line above equal would still be noticed.
    EXPECT_EQ(kBlueVanLine.size(), 45u);
    core::writeRecord("VEH.001", kBlueVan);
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    EXPECT_EQ(readBack("VEH.001"), kBlueVan);
    EXPECT_EQ(core::readName("VEH.001"), "Blue van");
}

TEST_F(DataFileTest, NegativeAndZeroTotalsRoundTrip) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int: the
    // literal would take a wider type before the minus is applied.
    const VehicleRecord record{"Car", -5, 0, -2147483647 - 1, 2147483647, -1200, 0, -100};
    core::writeRecord("VEH.002", record);
    EXPECT_EQ(readFile("VEH.002"), "\"Car\",-5,0,-2147483648,2147483647,-1200,0,-100\r\n");
    EXPECT_EQ(readBack("VEH.002"), record);
}

TEST_F(DataFileTest, SaveReplacesLongerContent) {
    // The old content is far longer than the new line, so a save that wrote over the start without
    // shortening the file would leave a tail of x behind.
    writeFile("VEH.001", std::string(500, 'x'));
    core::writeRecord("VEH.001", kBlueVan);
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
}

TEST_F(DataFileTest, TypedFormWrittenAsTypedReadRounded) {
    // Writing keeps up to seven significant digits and drops the zero before the point: 12345678
    // becomes 1.234568E+07 and -0.5 becomes -.5. Reading rounds to whole numbers, with halves
    // going to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -.5 gives 0. The large value
    // comes back as 12345680, since its last digits were lost in the file.
    core::writeTyped("VEH.003", "Van", {1234.56f, 12345678.f, 2.5f, 3.5f, -0.5f, 0.25f, 0.f});
    EXPECT_EQ(readFile("VEH.003"), "\"Van\",1234.56,1.234568E+07,2.5,3.5,-.5,.25,0\r\n");
    EXPECT_EQ(readBack("VEH.003"), (VehicleRecord{"Van", 1235, 12345680, 2, 4, 0, 0, 0}));
}

TEST_F(DataFileTest, HandWrittenLines) {
    struct Case {
        const char* content;
        VehicleRecord expected;
    };
    // Halves round to even: -2.5 and 2.5 give -2 and 2, 1.5 gives 2 and .5 gives 0. D marks an
    // exponent just as E does, so 2D2 is 200, and &H starts a hexadecimal number, so &H10 is 16. A
    // number ends where its text stops making sense: 12abc is 12, 1e is 1, and x or an empty field
    // is 0. Fields after the seventh number and further lines are ignored. The limits apply after
    // rounding, so 2147483647.4 still fits.
    const Case cases[] = {
        {"\"Van, blue\",1,2,3,4,5,6,7\r\n", {"Van, blue", 1, 2, 3, 4, 5, 6, 7}},
        {"\"  lead\",1,2,3,4,5,6,7\r\n", {"  lead", 1, 2, 3, 4, 5, 6, 7}},
        // Quoted text spans line ends; blanks around fields are skipped.
        {"\"two\r\nlines\" , 1 ,2,  3,4,5,6,7", {"two\r\nlines", 1, 2, 3, 4, 5, 6, 7}},
        {"  Old car   ,1,2,3,4,5,6,7\r\n", {"Old car", 1, 2, 3, 4, 5, 6, 7}},
        // An unquoted name ends at CR; its LF goes with it.
        {"Truck\r\n1,2,3,4,5,6,7\r\n", {"Truck", 1, 2, 3, 4, 5, 6, 7}},
        // A blank ends a number; the next number starts right after it.
        {"\"A\",1 2,3 4 5 6 7", {"A", 1, 2, 3, 4, 5, 6, 7}},
        {"\"A\",-2.5,2.5,1.5,.5,1E3,2D2,-0", {"A", -2, 2, 2, 0, 1000, 200, 0}},
        {"\"A\",12abc,x,,&H10,+3,1e,7", {"A", 12, 0, 0, 16, 3, 1, 7}},
        {"\"A\",1,2,3,4,5,6,7,8,9\r\n\"B\",9,9,9,9,9,9,9\r\n", {"A", 1, 2, 3, 4, 5, 6, 7}},
        {"\"A\",1,2,3,4,5,6,7\r\r\r", {"A", 1, 2, 3, 4, 5, 6, 7}},
        {"\"A\",1,2,3,4,5,6,2147483647.4", {"A", 1, 2, 3, 4, 5, 6, 2147483647}},
        {"\"A\",1,2,3,4,5,6,-2147483648.5", {"A", 1, 2, 3, 4, 5, 6, -2147483647 - 1}},
    };
    for (const auto& c : cases) {
        writeFile("VEH.004", c.content);
        EXPECT_EQ(readBack("VEH.004"), c.expected) << c.content;
    }
}

TEST_F(DataFileTest, UnreadableContentFails) {
    // An empty field between commas reads as 0, but blanks followed by the end of the file are a
    // missing field and fail. Overflow is judged on the rounded value: 2147483647.5 goes to the
    // even 2147483648 and is too large, while -2147483648.5 in the test above rounds to
    // -2147483648 and fits.
    const std::pair<const char*, const char*> cases[] = {
        {"\"A\",1,2,3,4,5,6\r\n", "Input past end of file"},
        {"\"A\",1,2,3,4,5,6,   ", "Input past end of file"},
        {" ", "Input past end of file"},
        {"\"A\",1,2,3,4,5,6,2147483648", "Overflow"},
        {"\"A\",1,2,3,4,5,6,-2147483649", "Overflow"},
        {"\"A\",1,2,3,4,5,6,2147483647.5", "Overflow"},
        {"\"A\",1E300,2,3,4,5,6,7", "Overflow"},
    };
    for (const auto& [content, failure] : cases) {
        writeFile("VEH.005", content);
        EXPECT_EQ(failureOf([] { readBack("VEH.005"); }), failure) << content;
    }
}

// Fields are stored one by one as they are read, so a failure halfway leaves a mixture: here the
// name and the first two totals are new and miscTotal is still the old one. A caller that needs
// its old record after a failure must read into a separate one.
TEST_F(DataFileTest, FailedReadHasReplacedEarlierFields) {
    writeFile("VEH.001", "\"New\",1,2\r\n");
    VehicleRecord record = kBlueVan;
    EXPECT_EQ(failureOf([&] { core::readRecord("VEH.001", record); }), "Input past end of file");
    EXPECT_EQ(record.name, "New");
    EXPECT_EQ(record.maintenanceTotal, 2);
    EXPECT_EQ(record.miscTotal, kBlueVan.miscTotal);
}

TEST_F(DataFileTest, LongFieldsCutAt255) {
    const std::string name(300, 'n');
    // The surplus of a long field is dropped, not pushed into the next one: 45 of the 300 letters
    // vanish and the numbers still line up, as personalMiles being 5 shows. In the last field 255
    // zeros survive the cut, so the value is 0.
    writeFile("VEH.001", "\"" + name + "\",1,2,3,4,5,6," + std::string(300, '0') + "7\r\n");
    const VehicleRecord record = readBack("VEH.001");
    EXPECT_EQ(record.name, name.substr(0, 255));
    EXPECT_EQ(record.personalMiles, 5);
    EXPECT_EQ(record.totalMiles, 0);  // the digit 7 lies beyond the cut
    // The same limit holds for a name without quotes, which ends at the comma.
    writeFile("VEH.002", name + ",1\r\n");
    EXPECT_EQ(core::readName("VEH.002"), name.substr(0, 255));
}

TEST_F(DataFileTest, ReadnameTakesOnlyTheFirstField) {
    // The name needs neither a comma nor a line end after it, and the missing numbers do not
    // matter to readName.
    writeFile("VEH.001", "\"Only name\"");
    EXPECT_EQ(core::readName("VEH.001"), "Only name");
    // A line end closes an empty first field, which is a valid empty name. Blanks with nothing
    // after them, as in VEH.003, are no field at all and fail.
    writeFile("VEH.002", "\r\n");
    EXPECT_EQ(core::readName("VEH.002"), "");
    writeFile("VEH.003", "   ");
    EXPECT_EQ(failureOf([] { core::readName("VEH.003"); }), "Input past end of file");
}

TEST_F(DataFileTest, MissingFilesAndPaths) {
    EXPECT_EQ(failureOf([] { readBack("VEH.001"); }), "File not found");
    EXPECT_EQ(failureOf([] { core::readName("VEH.001"); }), "File not found");
    // Opening a file in a missing directory gives ENOENT, the same as a missing file, so errno
    // alone cannot tell these two texts apart.
    EXPECT_EQ(failureOf([] { readBack("nodir/VEH.001"); }), "Path not found");
    EXPECT_EQ(failureOf([] { core::writeRecord("nodir/VEH.001", kBlueVan); }), "Path not found");
    // Here a plain file stands where the directory should be, which the system reports as ENOTDIR.
    writeFile("plain", "x");
    EXPECT_EQ(failureOf([] { core::writeRecord("plain/VEH.001", kBlueVan); }), "Path not found");
    std::filesystem::create_directory("VEH.002");
    EXPECT_EQ(failureOf([] { core::writeRecord("VEH.002", kBlueVan); }), "Path/File access error");
    EXPECT_EQ(failureOf([] { readBack("VEH.002"); }), "Path/File access error");
}

// The probe reports an empty slot as false, calls back while the file still exists, and removes it
// afterwards. In the second round the file is missing at the start yet present during the
// callback, so the probe creates it. The callback may also be left out.
TEST_F(DataFileTest, ProbeOfEmptySlotsRemovesTheFile) {
    writeFile("VEH.003", "");
    for (int round = 0; round < 2; ++round) {  // zero-length, then missing
        bool calledWhileOpen = false;
        EXPECT_FALSE(core::probeSlot("VEH.003", [&] { calledWhileOpen = fileExists("VEH.003"); }));
        EXPECT_TRUE(calledWhileOpen);
        EXPECT_FALSE(fileExists("VEH.003"));
    }
    EXPECT_FALSE(core::probeSlot("VEH.003"));
}

// One byte is enough to count as data. The probe does not judge whether the content is a valid
// record, as the failing read at the end shows, and the callback is not run for an occupied slot.
TEST_F(DataFileTest, ProbeOfFileWithDataKeepsIt) {
    writeFile("VEH.001", "x");
    bool called = false;
    EXPECT_TRUE(core::probeSlot("VEH.001", [&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(readFile("VEH.001"), "x");
    EXPECT_EQ(failureOf([] { readBack("VEH.001"); }), "Input past end of file");
}

TEST_F(DataFileTest, SavedFileHasNormalPermissions) {
    // The umask belongs to the whole process, so it is set to a known value here and put back once
    // the saves are done. With 022 a new file should get 0666 less 022, which is 0644, even though
    // temporary files are commonly created as 0600.
    const mode_t mask = ::umask(022);
    core::writeRecord("VEH.001", kBlueVan);
    writeFile("VEH.002", "old");
    ::chmod("VEH.002", 0640);
    // A file that already exists keeps its own mode. 0640 is not what the umask would give, so
    // falling back to the default would show.
    core::writeRecord("VEH.002", kBlueVan);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat("VEH.001", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ASSERT_EQ(::stat("VEH.002", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// As nobody, as root may write read-only files.
TEST_F(DataFileTest, ReadOnlyFileIsNotReplaced) {
    // Changing to another user needs root.
    SKIP_UNLESS_ROOT();
    writeFile("VEH.001", kBlueVanLine);
    ::chmod("VEH.001", 0444);
    ::chmod(".", 0777);
    // The directory is open to everyone at this point, so creating a temporary file and renaming
    // it would both be allowed. Rename does not look at the mode of the file it replaces, so the
    // refusal has to come from a check of that file itself.
    EXPECT_EQ(testing_support::asNobody([] { return failureOf([] { core::writeRecord("VEH.001", {"New"}); }); }),
              "Permission denied");
    ::chmod(".", 0700);
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    EXPECT_EQ(directoryEntries(), std::set<std::string>{"VEH.001"});
}

TEST_F(DataFileTest, NamesWithQuotesAreStoredWithApostrophesAndReadBackAsStored) {
    struct Case {
        const char* content;  // as another program or an editor left it
        const char* read;     // the name as read
        const char* stored;   // the name in the file after a save
    };
    // A name without quotes around it may contain quote marks, and they are read as they stand. A
    // stored name is enclosed in quotes, so marks inside it would end it early; saving turns each
    // one into an apostrophe. In the last case two bytes of an incomplete mark come first, so the
    // field does not begin with a quote and the quotes around A belong to the name.
    const Case cases[] = {
        {"Blue \"van\",1,2,3,4,5,6,7\r\n", "Blue \"van\"", "\"Blue 'van'\""},
        {"a\"\"b,1,2,3,4,5,6,7\r\n", "a\"\"b", "\"a''b\""},
        {"x\",1,2,3,4,5,6,7\r\n", "x\"", "\"x'\""},
        // A byte-order mark in front is not part of the name.
        {"\xEF\xBB\xBF\"Blue van\",1,2,3,4,5,6,7\r\n", "Blue van", "\"Blue van\""},
        {"\xEF\xBB\xBFOld car,1,2,3,4,5,6,7\r\n", "Old car", "\"Old car\""},
        // Only a whole mark at the very start is skipped.
        {"\xEF\xBB\"A\",1,2,3,4,5,6,7\r\n", "\xEF\xBB\"A\"", "\"\xEF\xBB'A'\""},
    };
    for (const auto& c : cases) {
        writeFile("VEH.001", c.content);
        VehicleRecord record = readBack("VEH.001");
        EXPECT_EQ(record.name, c.read) << c.content;
        EXPECT_EQ(core::readName("VEH.001"), c.read) << c.content;
        // The first and last numbers show that the name ended at the right comma; one character
        // too many or too few would shift the fields or spoil their values.
        EXPECT_EQ((std::array{record.fuelTotal, record.totalMiles}), (std::array{1, 7})) << c.content;
        core::writeRecord("VEH.001", record);
        EXPECT_EQ(readFile("VEH.001"), std::string(c.stored) + ",1,2,3,4,5,6,7\r\n") << c.content;
        // Saving leaves the record in memory as it was, so the record must pass through the same
        // replacement before it can equal what the file now holds.
        record.name = core::storableName(record.name);
        EXPECT_EQ(readBack("VEH.001"), record) << c.content;
        core::writeTyped("VEH.002", c.read, {1, 2, 3, 4, 5, 6, 7});
        EXPECT_EQ(readFile("VEH.002"), std::string(c.stored) + ",1,2,3,4,5,6,7\r\n") << c.content;
    }
}

// Thrown by a replaced call to stand for the program dying at that point.
struct SimulatedCrash {};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. Calls that
// `adjust` leaves alone still reach the system.
core::FileOps failing(void (*adjust)(core::FileOps&)) {
    core::FileOps ops = core::systemFileOps();
    adjust(ops);
    return ops;
}

// Writes at most `limit` bytes per call, then fails the following call.
core::FileOps shortWriteThen(int error) {
    core::FileOps ops = core::systemFileOps();
    auto calls = std::make_shared<int>(0);
    ops.write = [calls, error](int fd, const void* data, std::size_t size) -> ssize_t {
        // Half the bytes really go to the file and the smaller count is returned, as write is
        // allowed to do.
        if ((*calls)++ == 0) return ::write(fd, data, size / 2);
        // A result of 0 sets no errno. The save has to treat it as a failure of its own, since a
        // loop waiting for progress would not end; the cases below expect "Disk full".
        if (error == 0) return 0;
        errno = error;
        return -1;
    };
    return ops;
}

// Each step of a save failing in turn, on both ways a save can take: the
// replace (a file of its own) and the rewrite in place (a file with a second
// hard link). A step the way does not take leaves its save to succeed.
TEST_F(DataFileTest, FailedSaveKeepsTheOldFile) {
    struct Case {
        const char* step;
        core::FileOps ops;
        const char* replaceFailure;  // nullptr: saved
        const char* inPlaceFailure;
    };
    // The stubs use the comma operator to set errno and return -1 in one expression. The close
    // stub closes the descriptor first, so that the test does not leak one. Making a temporary
    // file and renaming belong to the replacement alone, reserving room and truncating to the
    // rewrite in place, which explains the nullptr entries. Room is asked for even though the new
    // content is shorter than the old.
    const Case cases[] = {
        {"temp open", failing([](core::FileOps& o) { o.makeTemp = [](char*) { return errno = EACCES, -1; }; }),
         "Permission denied", nullptr},
        {"temp open in a full directory",
         failing([](core::FileOps& o) { o.makeTemp = [](char*) { return errno = ENOSPC, -1; }; }), "Disk full",
         nullptr},
        {"short write then nothing", shortWriteThen(0), "Disk full", "Disk full"},
        {"short write then ENOSPC", shortWriteThen(ENOSPC), "Disk full", "Disk full"},
        {"write EIO", failing([](core::FileOps& o) {
             o.write = [](int, const void*, std::size_t) -> ssize_t { return errno = EIO, -1; };
         }),
         "Device I/O error", "Device I/O error"},
        {"fsync", failing([](core::FileOps& o) { o.sync = [](int) { return errno = EIO, -1; }; }),
         "Device I/O error", "Device I/O error"},
        {"close", failing([](core::FileOps& o) {
             o.close = [](int fd) { return ::close(fd), errno = EDQUOT, -1; };
         }),
         "Disk full", "Disk full"},
        {"rename", failing([](core::FileOps& o) {
             o.rename = [](const char*, const char*) { return errno = EBUSY, -1; };
         }),
         "Path/File access error", nullptr},
        {"room for the new content", failing([](core::FileOps& o) {
             o.reserve = [](int, off_t) { return errno = ENOSPC, -1; };
         }),
         nullptr, "Disk full"},
        {"cut to the new length", failing([](core::FileOps& o) {
             o.truncate = [](int, off_t) { return errno = EIO, -1; };
         }),
         nullptr, "Device I/O error"},
    };
    for (const bool inPlace : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.step) + (inPlace ? ", in place" : ", replaced"));
            // Both names must go: if "backup" survived from the previous case, the file could
            // still have two links and the save would take the other way. Removing a name that
            // does not exist is not an error.
            std::filesystem::remove("VEH.001");
            std::filesystem::remove("backup");
            writeFile("VEH.001", kBlueVanLine);
            // A rename would give VEH.001 a new file and leave "backup" on the old one, so a file
            // with a second link has to be rewritten where it is.
            if (inPlace) std::filesystem::create_hard_link("VEH.001", "backup");
            const std::set<std::string> entries = directoryEntries();
            const char* failure = inPlace ? c.inPlaceFailure : c.replaceFailure;
            core::SavePath taken{};
            std::string got;
            got = failureOf([&] { core::replaceFile("VEH.001", "\"New\",1\r\n", c.ops, &taken); });
            // Checked for failed saves as well, so the way taken must be reported even when
            // replaceFile ends by throwing.
            EXPECT_EQ(taken, inPlace ? core::SavePath::InPlace : core::SavePath::Replace);
            EXPECT_EQ(got, failure ? failure : "");
            // In place this means that bytes already overwritten are put back. The new text has 9
            // bytes and the old one 45, so 36 old bytes would follow the new ones if the cut to
            // the new length failed and nothing were restored.
            EXPECT_EQ(readFile("VEH.001"), failure ? kBlueVanLine : "\"New\",1\r\n");
            if (inPlace) {
                EXPECT_EQ(readFile("backup"), readFile("VEH.001"));
            }
            EXPECT_EQ(directoryEntries(), entries);
        }
    }
}

TEST_F(DataFileTest, ShortWritesAreContinued) {
    core::FileOps ops = core::systemFileOps();
    // One byte per call makes the 45-byte line take 45 writes, each continuing where the last one
    // stopped.
    ops.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size > 1 ? 1 : size); };
    core::writeRecord("VEH.001", kBlueVan, ops);
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
}

TEST_F(DataFileTest, CrashBeforeRenameLeavesOldFileAndTemp) {
    writeFile("VEH.001", kBlueVanLine);
    core::FileOps ops = core::systemFileOps();
    // The exception is not a DataFileError and stands for the process ending. Since the temporary
    // file is expected to remain, a guard that deleted it while the stack unwinds would break this
    // test.
    ops.rename = [](const char*, const char*) -> int { throw SimulatedCrash{}; };
    EXPECT_THROW(core::writeRecord("VEH.001", {"New", 1}, ops), SimulatedCrash);
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    const auto entries = directoryEntries();
    ASSERT_EQ(entries.size(), 2u);
    const std::string temp = *entries.begin();  // '.' sorts before 'V'
    // Searching backwards from position 0 can match at the start alone, so this tests the prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(temp.rfind(".VEH.001.tmp", 0), 0u) << temp;
    EXPECT_EQ(readFile(temp), "\"New\",1,0,0,0,0,0,0\r\n");
}

// A soft file-size limit for the lifetime of the object, with SIGXFSZ
// ignored so that crossing it fails the write instead of killing us.
class ScopedFileSizeLimit {
public:
    // The signal is ignored before the limit drops, so there is no moment in which a large write
    // could end the process.
    explicit ScopedFileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Lowering the soft limit alone lets an ordinary user raise it again afterwards.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in the reverse order: the limit goes back up before the signal gets its old handler.
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

TEST_F(DataFileTest, FileSizeLimitReportsDiskFull) {
    writeFile("VEH.001", kBlueVanLine);
    std::string failure;
    {
        // The new line has 44 bytes, so a write stops after 20 and the next one fails with EFBIG.
        // The inner scope lifts the limit before the checks run, so that test output sent to a
        // file is not cut off by it.
        const ScopedFileSizeLimit limit(20);
        failure = failureOf([] { core::writeRecord("VEH.001", {"A much longer vehicle name", 1}); });
    }
    EXPECT_EQ(failure, "Disk full");
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    EXPECT_EQ(directoryEntries(), std::set<std::string>{"VEH.001"});
}

}  // namespace

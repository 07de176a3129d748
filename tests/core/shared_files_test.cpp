// Data files where they meet the rest of the system: links, owners,
// attributes, read-only files and directories, odd kinds of file, huge
// files, files that change while a box is up, a second pxm and the
// leftovers of a save cut short.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "core/files/file_ops.h"
#include "core/files/safe_write.h"
#include "core/history/history.h"
#include "core/vehicles/data_dir_lock.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/field_reader.h"
#include "core/vehicles/file_names.h"
#include "core/vehicles/slot_probe.h"
#include "support/as_nobody.h"
#include "support/failure_of.h"
#include "support/sample_data.h"
#include "support/temp_dir.h"

namespace {

using testing_support::kBlueVan;
using testing_support::kBlueVanLine;

using core::SavePath;
using core::VehicleRecord;
using testing_support::asNobody;
using testing_support::failureOf;
using testing_support::fileExists;
using testing_support::kNobody;
using testing_support::readFile;
using testing_support::writeFile;

// The same record in its two forms: what a test hands to the save, and the bytes it expects on
// disk, with the name in quotes and a CRLF at the end. A change to one needs the same change to
// the other.
const VehicleRecord kNew{"New", 1, 2, 3, 4, 5, 6, 7};
const std::string kNewLine = "\"New\",1,2,3,4,5,6,7\r\n";

// A failed call is only noted as a test failure, and the caller then goes on with a struct of
// zeros. By default a link is followed, so the owner and inode given are those of its target.
struct stat statOf(const std::string& path, bool follow = true) {
    struct stat info {};
    EXPECT_EQ(follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Looks at the name itself, not at what it leads to, so a link that leads nowhere still counts. A
// missing name gives false and fails no test.
bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Lists one level, hidden names included and "." and ".." left out. A temporary file such as
// .VEH.001.tmpAb12Cd would therefore show up in each comparison with an exact set.
std::set<std::string> entriesOf(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
}

// Kills the test program if a call blocks: a FIFO must never make it wait.
struct Deadline {
    // SIGALRM has no handler here, so after ten seconds its default action ends the whole process.
    // A process has just one such timer: ending one Deadline would also cancel another still in
    // use.
    Deadline() { ::alarm(10); }
    ~Deadline() { ::alarm(0); }
};

class SharedFilesTest : public ::testing::Test {
protected:
    // The tests name their files relative to this directory; dir.path() gives the same place where
    // an absolute path is wanted.
    testing_support::ScopedTempDir dir;
};

// ---- links, owners and attributes: which way a save takes ----

TEST_F(SharedFilesTest, PlainFileIsReplacedByANewOne) {
    writeFile("VEH.001", kBlueVanLine);
    // The inode tells the two ways of saving apart without trusting what the save reports: a new
    // file put in place brings another inode, a rewrite in place keeps the old one.
    const ino_t before = statOf("VEH.001").st_ino;
    SavePath taken{};
    core::replaceFile("VEH.001", kNewLine, core::systemFileOps(), &taken);
    EXPECT_EQ(taken, SavePath::Replace);
    EXPECT_NE(statOf("VEH.001").st_ino, before);
    EXPECT_EQ(readFile("VEH.001"), kNewLine);
}

TEST_F(SharedFilesTest, SymlinkIsFollowedAndItsTargetReplacedInItsOwnDirectory) {
    std::filesystem::create_directory("real");
    writeFile("real/car.dat", kBlueVanLine);
    std::filesystem::create_directory("data");
    // A relative target counts from the directory that holds the link, not from the current one.
    // "../real/car.dat" is thus right as seen from data/, and a save that resolved it from the
    // current directory would miss the file.
    std::filesystem::create_symlink("../real/car.dat", "data/VEH.001");
    const std::string file = "data/VEH.001";
    SavePath taken{};
    core::replaceFile(file, kNewLine, core::systemFileOps(), &taken);
    EXPECT_EQ(taken, SavePath::Replace);
    EXPECT_TRUE(isLink(file));
    EXPECT_EQ(std::filesystem::read_symlink(file), "../real/car.dat");
    EXPECT_EQ(readFile("real/car.dat"), kNewLine);
    // Both directories are listed because a temporary file could be left in either: beside the
    // link or beside its target.
    EXPECT_EQ(entriesOf("real"), std::set<std::string>{"car.dat"});
    EXPECT_EQ(entriesOf("data"), std::set<std::string>{"VEH.001"});
}

TEST_F(SharedFilesTest, DanglingSymlinkIsReplacedByAPlainFileAndCreatesNothingElsewhere) {
    std::filesystem::create_directory("elsewhere");
    // The directory is there and only the file is missing, so creating the target through the link
    // would succeed. That is why the listing of "elsewhere" must stay empty.
    std::filesystem::create_symlink("elsewhere/ghost.dat", "VEH.001");
    core::writeRecord("VEH.001", kNew);
    EXPECT_FALSE(isLink("VEH.001"));
    EXPECT_EQ(readFile("VEH.001"), kNewLine);
    EXPECT_TRUE(entriesOf("elsewhere").empty());
}

TEST_F(SharedFilesTest, HardLinkedFileIsRewrittenInPlaceForEveryLink) {
    writeFile("VEH.001", kBlueVanLine);
    std::filesystem::create_hard_link("VEH.001", "copy");
    // Putting a new file under VEH.001 would leave "copy" on the old inode with the old line, and
    // the two names would part for good. Hence the same inode is expected here, and the new line
    // is read through the other name.
    const ino_t before = statOf("VEH.001").st_ino;
    SavePath taken{};
    core::replaceFile("VEH.001", kNewLine, core::systemFileOps(), &taken);
    EXPECT_EQ(taken, SavePath::InPlace);
    EXPECT_EQ(statOf("VEH.001").st_ino, before);
    EXPECT_EQ(readFile("copy"), kNewLine);
    EXPECT_EQ(entriesOf("."), (std::set<std::string>{"VEH.001", "copy"}));
}

TEST_F(SharedFilesTest, InPlaceRewriteOfLongerAndShorterContent) {
    // With 500 bytes of old content, a rewrite that did not cut the file would leave a tail of x
    // after the new line. With the 7 bytes of the second one the file has to grow instead.
    for (const std::string& old : {std::string(500, 'x'), std::string("\"A\",1\r\n")}) {
        // Both names have to go before the next round, as create_hard_link throws when its new
        // name is already taken.
        std::filesystem::remove("VEH.001");
        std::filesystem::remove("copy");
        writeFile("VEH.001", old);
        std::filesystem::create_hard_link("VEH.001", "copy");
        core::writeRecord("VEH.001", kBlueVan);
        EXPECT_EQ(readFile("copy"), kBlueVanLine) << old.size();
    }
}

TEST_F(SharedFilesTest, OwnerGroupModeAndAttributesAreCarriedOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    writeFile("VEH.001", kBlueVanLine);
    ASSERT_EQ(::chown("VEH.001", kNobody, kNobody), 0);
    // 0604 lets others read but not the group, a mode that a freshly made file would hardly get by
    // itself. Finding it afterwards shows that it was carried over.
    ASSERT_EQ(::chmod("VEH.001", 0604), 0);
    // Some file systems take no user attributes, so the check below runs only where setting one
    // worked. The length 6 is "backup" without its end mark; the zeroed buffer supplies that for
    // the string comparison.
    const bool attributes = ::setxattr("VEH.001", "user.origin", "backup", 6, 0) == 0;
    SavePath taken{};
    core::replaceFile("VEH.001", kNewLine, core::systemFileOps(), &taken);
    EXPECT_EQ(taken, SavePath::Replace);
    const struct stat info = statOf("VEH.001");
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    // The mask drops the bits for the kind of file and keeps the permissions with the setuid,
    // setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr("VEH.001", "user.origin", value, sizeof value), 6);
        EXPECT_STREQ(value, "backup");
    }
    EXPECT_EQ(readFile("VEH.001"), kNewLine);
}

// As nobody: a save where a new file could not be put in place.
TEST_F(SharedFilesTest, WhereTheReplaceCannotWorkTheFileIsRewrittenInPlace) {
    SKIP_UNLESS_ROOT();
    struct Case {
        const char* name;
        mode_t directoryMode;
        uid_t fileOwner;
    };
    // In the first case nobody cannot create a file beside the old one. In the second he can, but
    // he could not give it to root, so a replaced file would change its owner. In both the file
    // itself has mode 0666 and can be rewritten.
    const Case cases[] = {
        {"directory nobody may not write", 0755, kNobody},
        {"file of another user that nobody may write", 0777, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("VEH.001");
        writeFile("VEH.001", kBlueVanLine);
        ASSERT_EQ(::chown("VEH.001", c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod("VEH.001", 0666), 0);
        ASSERT_EQ(::chmod(".", c.directoryMode), 0);
        const ino_t before = statOf("VEH.001").st_ino;
        // Failure and way taken are folded into one string, which is what asNobody hands back. A
        // refusal shows up as its message, so a failed comparison tells what went wrong.
        const std::string answer = asNobody([] {
            SavePath taken{};
            const std::string failure = failureOf([&] { core::replaceFile("VEH.001", kNewLine, core::systemFileOps(), &taken); });
            return failure.empty() ? std::string(taken == SavePath::InPlace ? "in place" : "replaced") : failure;
        });
        ASSERT_EQ(::chmod(".", 0700), 0);
        EXPECT_EQ(answer, "in place");
        EXPECT_EQ(readFile("VEH.001"), kNewLine);
        const struct stat info = statOf("VEH.001");
        EXPECT_EQ(info.st_ino, before);
        EXPECT_EQ(info.st_uid, c.fileOwner);
        EXPECT_EQ(entriesOf("."), std::set<std::string>{"VEH.001"});
    }
}

// As root, in a directory others may write: a link is followed only when
// it, and the file it leads to, are root's own. Any other link is refused
// by every read and write of a vehicle file and of the history, and
// nothing is written anywhere.
TEST_F(SharedFilesTest, LinksOfAnotherUserOrToAnotherUsersFileAreRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of another user need root";
    std::filesystem::create_directory("elsewhere");
    // Nobody needs write permission in both directories: here to plant the links, in "elsewhere"
    // to plant the relay. It also means that a write through a planted link would have been able
    // to create its target.
    ASSERT_EQ(::chmod(".", 0777), 0);
    ASSERT_EQ(::chmod("elsewhere", 0777), 0);
    writeFile("elsewhere/root.dat", kBlueVanLine);
    writeFile("elsewhere/nobodys.dat", kBlueVanLine);
    ASSERT_EQ(::chown("elsewhere/nobodys.dat", kNobody, kNobody), 0);
    // Builds a function that plants the link as nobody. It keeps the bare pointers, so the strings
    // must outlive the call; with relay.c_str() below it is run at once. A failed ASSERT leaves
    // only the inner function, and the test itself goes on.
    auto plantAsNobody = [](const char* target, const char* link) {
        return [=] {
            ASSERT_EQ(asNobody([&] { return std::string(::symlink(target, link) == 0 ? "made" : std::strerror(errno)); }),
                      "made");
        };
    };
    struct Case {
        const char* name;
        std::function<void(const char* link)> plant;
    };
    const Case cases[] = {
        {"link of nobody to a file of root",
         [&](const char* link) { plantAsNobody("elsewhere/root.dat", link)(); }},
        {"link of nobody that leads nowhere",
         [&](const char* link) { plantAsNobody("elsewhere/planted.sh", link)(); }},
        {"link of root to a file of nobody",
         [](const char* link) { std::filesystem::create_symlink("elsewhere/nobodys.dat", link); }},
        {"link of root to a link of nobody to a file of root",
         [&](const char* link) {
             // For VEH.001 the chain is VEH.001, then elsewhere/to-VEH.001, then
             // elsewhere/root.dat. Both ends belong to root and only the middle link is nobody's,
             // so looking at the first link and the final file alone would let it through.
             const std::string relay = std::string("elsewhere/to-") + link;
             plantAsNobody("root.dat", relay.c_str())();
             std::filesystem::create_symlink(relay, link);
         }},
    };
    const core::CsvRecord historyLine = core::vehicleRow(core::HistoryEvent::Added, "VEH.001", kBlueVan, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same kind of link goes under both names, so the functions for vehicle files and
        // those for the history meet it in one round.
        for (const char* name : {"VEH.001", "history.csv"}) c.plant(name);
        VehicleRecord record;
        EXPECT_EQ(failureOf([] { core::probeSlot("VEH.001"); }), "Permission denied");
        EXPECT_EQ(failureOf([&] { core::readRecord("VEH.001", record); }), "Permission denied");
        EXPECT_EQ(failureOf([] { core::readName("VEH.001"); }), "Permission denied");
        EXPECT_EQ(failureOf([] { core::writeRecord("VEH.001", kNew); }), "Permission denied");
        EXPECT_EQ(failureOf([&] { core::appendHistory("history.csv", historyLine); }), "Permission denied");
        EXPECT_EQ(failureOf([] { core::readHistory("history.csv"); }), "Permission denied");
        EXPECT_EQ(readFile("elsewhere/root.dat"), kBlueVanLine);
        EXPECT_EQ(readFile("elsewhere/nobodys.dat"), kBlueVanLine);
        // This matters for the link that leads nowhere: opening it for writing with permission to
        // create would make the file at the planted place.
        EXPECT_FALSE(fileExists("elsewhere/planted.sh"));
        EXPECT_EQ(entriesOf("."), (std::set<std::string>{"elsewhere", "VEH.001", "history.csv"}));
        // Removing a link leaves its target alone. The two relays exist only in the last case; for
        // a missing name remove returns false and does not throw.
        for (const char* name : {"VEH.001", "history.csv", "elsewhere/to-VEH.001", "elsewhere/to-history.csv"})
            std::filesystem::remove(name);
    }
    // The manual, which pxm only reads, is shown through any link.
    plantAsNobody("elsewhere/nobodys.dat", "instruct.doc")();
    // The same link is tried with both rules: with Links::Any it is followed to a file with data,
    // and by default it is refused because the link and its target are nobody's.
    EXPECT_TRUE(core::probeSlot("instruct.doc", {}, core::Links::Any));
    EXPECT_EQ(failureOf([] { core::probeSlot("instruct.doc"); }), "Permission denied");
    ASSERT_EQ(::chmod(".", 0700), 0);
}

// Root's own links: one to a file is followed for the history too; one
// that leads nowhere never makes the history there.
TEST_F(SharedFilesTest, OwnHistoryLinkIsFollowedOnlyToAFile) {
    std::filesystem::create_directory("elsewhere");
    const core::CsvRecord line = core::vehicleRow(core::HistoryEvent::Added, "VEH.001", kBlueVan, 0);
    // The target must be there beforehand, even if empty. Reading it by its own name then shows
    // that the row went through the link, and that it is the one row there.
    writeFile("elsewhere/history.csv", "");
    std::filesystem::create_symlink("elsewhere/history.csv", "history.csv");
    core::appendHistory("history.csv", line);
    EXPECT_TRUE(isLink("history.csv"));
    EXPECT_EQ(core::readHistory("elsewhere/history.csv"), std::vector<core::CsvRecord>{line});
    std::filesystem::remove("history.csv");
    std::filesystem::create_symlink("elsewhere/ghost.csv", "history.csv");
    // Appending through such a link is refused, while reading it below gives an empty history. A
    // vehicle file differs: there the save puts a plain file in the place of a link that leads
    // nowhere.
    EXPECT_EQ(failureOf([&] { core::appendHistory("history.csv", line); }), "Permission denied");
    EXPECT_FALSE(fileExists("elsewhere/ghost.csv"));
    EXPECT_TRUE(core::readHistory("history.csv").empty());
}

// Sets inode flags (chattr) on a directory for its lifetime.
class ScopedDirectoryFlags {
public:
    ScopedDirectoryFlags(const std::string& directory, int flags)
        : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY)) {
        // set_ stays true only if the open, the reading of the old flags and the setting of the
        // new ones all worked. The new flags are added to the old, which are kept for the
        // destructor.
        set_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &old_) == 0;
        int now = old_ | flags;
        set_ = set_ && ::ioctl(fd_, FS_IOC_SETFLAGS, &now) == 0;
    }
    ~ScopedDirectoryFlags() {
        // The old flags must come back, or the directory would go on refusing removals and could
        // not be emptied for the next case or at the end of the test. The descriptor stays open
        // until then for this call.
        if (set_) ::ioctl(fd_, FS_IOC_SETFLAGS, &old_);
        if (fd_ >= 0) ::close(fd_);
    }
    bool set() const { return set_; }

private:
    int fd_;
    int old_ = 0;
    bool set_ = false;
};

// A directory that refuses renames and removals (append-only, immutable):
// the save rewrites the file in place and leaves no temporary file; an
// append-only one takes a new file, made in place; a failure keeps what
// was there, or leaves an empty slot.
TEST_F(SharedFilesTest, AppendOnlyAndImmutableDirectoriesAreWrittenInPlace) {
    struct Case {
        const char* name;
        int flags;
        bool present;
        bool failing;  // the write fails with a full disk
        std::string failure;
        // "<missing>" is what readFile is expected to give when there is no file, so it stands
        // apart from a file that is there but empty.
        std::string left;  // VEH.001 afterwards
    };
    const Case cases[] = {
        {"append-only, file there", FS_APPEND_FL, true, false, "", kNewLine},
        {"append-only, new file", FS_APPEND_FL, false, false, "", kNewLine},
        {"append-only, file there, disk full", FS_APPEND_FL, true, true, "Disk full", kBlueVanLine},
        {"append-only, new file, disk full", FS_APPEND_FL, false, true, "Disk full", ""},
        {"immutable, file there", FS_IMMUTABLE_FL, true, false, "", kNewLine},
        {"immutable, new file", FS_IMMUTABLE_FL, false, false, "Permission denied", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("VEH.001");
        if (c.present) writeFile("VEH.001", kBlueVanLine);
        core::FileOps ops = core::systemFileOps();
        // Each write fails with ENOSPC from the first call on; the comma expression sets errno and
        // then yields -1. Old content could not be put back through ops.write either, so the old
        // line has to survive in some other way.
        if (c.failing) ops.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; };
        std::string failure;
        // Starts at the value that is not expected, so the check below passes only if the save
        // really reported InPlace.
        SavePath taken = SavePath::Replace;
        {
            // The block ends the flags before the checks and before the next round, whose removal
            // of VEH.001 they would refuse.
            const ScopedDirectoryFlags flags(".", c.flags);
            if (!flags.set()) GTEST_SKIP() << "this file system or user cannot set chattr flags";
            failure = failureOf([&] { core::replaceFile("VEH.001", kNewLine, ops, &taken); });
        }
        EXPECT_EQ(failure, c.failure);
        // The way taken is checked only after a save that worked; after a failure the content and
        // the listing say what happened.
        if (failure.empty()) {
            EXPECT_EQ(taken, SavePath::InPlace);
        }
        EXPECT_EQ(readFile("VEH.001"), c.left);
        EXPECT_EQ(entriesOf("."), c.left == "<missing>" ? std::set<std::string>{} : std::set<std::string>{"VEH.001"});
    }
}

// ---- read-only files and directories ----

TEST_F(SharedFilesTest, ReadOnlyFilesCanBeLookedAtAndRefuseTheSave) {
    SKIP_UNLESS_ROOT();
    writeFile("VEH.001", kBlueVanLine);
    ASSERT_EQ(::chmod("VEH.001", 0444), 0);
    // With 0755 on the directory and 0444 on the file, nobody can neither write the file nor make
    // another beside it, so both ways of saving are closed.
    ASSERT_EQ(::chmod(".", 0755), 0);
    const std::string answer = asNobody([] {
        VehicleRecord record;
        std::string seen = core::probeSlot("VEH.001") ? "holds data" : "empty";
        core::readRecord("VEH.001", record);
        // The name was read before the save is tried, so one answer shows that looking works and
        // changing does not.
        seen += ", " + record.name + ", " + failureOf([] { core::writeRecord("VEH.001", kNew); });
        return seen;
    });
    ASSERT_EQ(::chmod(".", 0700), 0);
    EXPECT_EQ(answer, "holds data, Blue van, Permission denied");
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    EXPECT_EQ(entriesOf("."), std::set<std::string>{"VEH.001"});
}

TEST_F(SharedFilesTest, ProbeInADirectoryNobodyMayWrite) {
    SKIP_UNLESS_ROOT();
    struct Case {
        const char* name;
        bool present;
        mode_t fileMode;
    };
    const Case cases[] = {
        {"missing file: nothing is made", false, 0},
        {"empty writable file: stays, as it cannot be removed", true, 0666},
        {"empty read-only file: stays", true, 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("VEH.002");
        if (c.present) {
            writeFile("VEH.002", "");
            // The mode is set by chmod after the file is made, as the umask would otherwise take
            // bits away from it.
            ASSERT_EQ(::chmod("VEH.002", c.fileMode), 0);
        }
        ASSERT_EQ(::chmod(".", 0755), 0);
        const std::string answer = asNobody([] {
            bool boxShown = false;
            const std::string failure = failureOf([&] {
                // The callback stands for the "no data" box. Finding data is turned into an
                // exception, so the answer is exactly "empty" only when the probe failed in no way
                // and did show the box.
                if (core::probeSlot("VEH.002", [&] { boxShown = true; })) throw std::logic_error("holds data");
            });
            return failure + (boxShown ? "empty" : "no box");
        });
        ASSERT_EQ(::chmod(".", 0700), 0);
        EXPECT_EQ(answer, "empty");
        EXPECT_EQ(fileExists("VEH.002"), c.present);
    }
}

TEST_F(SharedFilesTest, EmptyReadOnlyFileInAWritableDirectoryIsRemoved) {
    SKIP_UNLESS_ROOT();
    writeFile("VEH.003", "");
    ASSERT_EQ(::chmod("VEH.003", 0444), 0);
    // Removing a file takes write permission on its directory, not on the file. That is why a 0444
    // file can go here, while a writable one had to stay in the 0755 directory of the test before.
    ASSERT_EQ(::chmod(".", 0777), 0);
    EXPECT_EQ(asNobody([] { return std::string(core::probeSlot("VEH.003") ? "holds data" : "empty"); }), "empty");
    ASSERT_EQ(::chmod(".", 0700), 0);
    EXPECT_FALSE(fileExists("VEH.003"));
}

// ---- the probe: links, odd kinds of file, files arriving meanwhile ----

TEST_F(SharedFilesTest, ProbeNeverCreatesThroughALink) {
    std::filesystem::create_directory("elsewhere");
    std::filesystem::create_symlink("elsewhere/ghost.dat", "VEH.001");
    writeFile("elsewhere/empty.dat", "");
    std::filesystem::create_symlink("elsewhere/empty.dat", "instruct.doc");
    // One link leads nowhere, the other to an empty file. Both count as no data, and both must
    // remain links: the probe may neither create the first target nor tidy away the second link or
    // its file.
    for (const char* file : {"VEH.001", "instruct.doc"}) {
        bool boxShown = false;
        EXPECT_FALSE(core::probeSlot(file, [&] { boxShown = true; })) << file;
        EXPECT_TRUE(boxShown) << file;
        EXPECT_TRUE(isLink(file)) << file;
    }
    EXPECT_EQ(entriesOf("elsewhere"), std::set<std::string>{"empty.dat"});
}

TEST_F(SharedFilesTest, LinkToAFileWithDataIsFollowed) {
    writeFile("car.dat", kBlueVanLine);
    std::filesystem::create_symlink("car.dat", "VEH.001");
    EXPECT_TRUE(core::probeSlot("VEH.001"));
    VehicleRecord record;
    core::readRecord("VEH.001", record);
    EXPECT_EQ(record, kBlueVan);
}

TEST_F(SharedFilesTest, FifoSocketDeviceAndDirectoryAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo("fifo", 0666), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short array of fixed size; snprintf cuts a path that is too long and still
    // ends it properly. The bind below then makes the socket file in the test directory.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/socket", dir.path().c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory("directory");
    // Opening a FIFO for reading normally waits for a writer, and reading /dev/zero never comes to
    // an end. The timer starts only now, when the odd files are ready.
    const Deadline deadline;
    for (const char* target : {"fifo", "socket", "/dev/null", "/dev/zero", "directory"}) {
        std::filesystem::remove("VEH.001");
        std::filesystem::create_symlink(target, "VEH.001");
        // Through the link, a file of another user (root's devices, to anyone but root) is refused.
        const std::string throughLink =
            statOf(target).st_uid == ::geteuid() ? "Path/File access error" : "Permission denied";
        for (const bool linked : {false, true}) {
            const char* file = linked ? "VEH.001" : target;
            // Named directly, each target is refused for its kind. Through the link the owner
            // counts first: for a user other than root, /dev/null gives "Path/File access error"
            // by name and "Permission denied" by link.
            const std::string refusal = linked ? throughLink : "Path/File access error";
            EXPECT_EQ(failureOf([&] { core::probeSlot(file); }), refusal) << file;
            EXPECT_EQ(failureOf([&] { core::readName(file); }), refusal) << file;
            VehicleRecord record;
            EXPECT_EQ(failureOf([&] { core::readRecord(file, record); }), refusal) << file;
        }
        EXPECT_EQ(failureOf([] { core::writeRecord("VEH.001", kNew); }), throughLink) << target;
    }
    ::close(sock);
    // A save that replaced the link's target would have left a plain file under this name.
    EXPECT_TRUE(std::filesystem::is_fifo("fifo"));
}

// What another program does while the "no data" box is up, and whether
// the probe may then remove the file.
TEST_F(SharedFilesTest, EmptyFileIsRemovedOnlyIfStillTheSameEmptyFile) {
    struct Case {
        const char* name;
        bool existsBefore;
        // Passed to the probe as its callback, so it runs after the file was found empty and
        // before the probe decides whether to remove it.
        std::function<void()> meanwhile;
        const char* left;  // nullptr: removed
    };
    const Case cases[] = {
        {"nothing happens", true, [] {}, nullptr},
        {"nothing happens to a missing file", false, [] {}, nullptr},
        {"a backup is copied in over it", true,
         [] {
             // Written aside and then renamed, the backup takes over the name in one step, so
             // VEH.001 is suddenly another file. The case that appends instead keeps the same file
             // and changes its size.
             writeFile("incoming", kBlueVanLine);
             std::filesystem::rename("incoming", "VEH.001");
         },
         kBlueVanLine.c_str()},
        {"a backup is copied in over the file the probe made", false,
         [] {
             writeFile("incoming", kBlueVanLine);
             std::filesystem::rename("incoming", "VEH.001");
         },
         kBlueVanLine.c_str()},
        {"another program writes into it", true, [] {
             std::FILE* f = std::fopen("VEH.001", "ab");
             std::fputs("\"Late\",1,2,3,4,5,6,7\r\n", f);
             std::fclose(f);
         },
         "\"Late\",1,2,3,4,5,6,7\r\n"},
        {"it is removed and a new empty file made", true, [] {
             // The size is zero before and after, so size alone cannot tell this from the case
             // where nothing happens; the probe has to know which file it looked at.
             std::filesystem::remove("VEH.001");
             writeFile("VEH.001", "");
         },
         ""},
        {"it is replaced by a link to an empty file", true, [] {
             // Followed, the name still leads to an empty file. The probe must notice that the
             // name itself is now a link and leave it.
             writeFile("other", "");
             std::filesystem::remove("VEH.001");
             std::filesystem::create_symlink("other", "VEH.001");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("VEH.001");
        if (c.existsBefore) writeFile("VEH.001", "");
        EXPECT_FALSE(core::probeSlot("VEH.001", c.meanwhile));
        // isLink is asked as well, so that a link whose target is gone would still count as
        // something left behind.
        EXPECT_EQ(fileExists("VEH.001") || isLink("VEH.001"), c.left != nullptr);
        if (c.left) {
            EXPECT_EQ(readFile("VEH.001"), c.left);
        }
    }
}

// ---- huge files ----

TEST_F(SharedFilesTest, ReaderStopsWithinAMegabyte) {
    // Beyond the limit lies only what a reader would skip over: a record
    // there is not reached, however big the file.
    writeFile("VEH.001", "\"A\"," + std::string(static_cast<size_t>(core::FieldReader::kMaxRecordBytes), ' ') + "1,2,3,4,5,6,7\r\n");
    VehicleRecord record;
    // The quoted name and its comma take 4 bytes and the spaces fill the whole limit, so the first
    // number would start 4 bytes beyond it. The reader gives up as at the end of the file.
    EXPECT_EQ(failureOf([&] { core::readRecord("VEH.001", record); }), "Input past end of file");
    // Just within it, the record reads.
    writeFile("VEH.002", "\"A\"," + std::string(static_cast<size_t>(core::FieldReader::kMaxRecordBytes) - 20, ' ') + "1,2,3,4,5,6,7\r\n");
    // Here the name and comma take 4 bytes, the spaces the limit less 20, and the numbers with
    // CRLF 15. Together that is one byte less than the limit.
    core::readRecord("VEH.002", record);
    EXPECT_EQ(record, (VehicleRecord{"A", 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SharedFilesTest, SparseFileOfTwoGigabytesIsRefusedAsARecord) {
    const int fd = ::open("VEH.001", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Growing the file this way writes no data; the hole reads as zero bytes. The size is
    // 2147483648, one more than a signed 32-bit number holds, and the shift is done in off_t so
    // that it does not overflow.
    ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
    ::close(fd);
    EXPECT_TRUE(core::probeSlot("VEH.001"));
    VehicleRecord record;
    EXPECT_EQ(failureOf([&] { core::readRecord("VEH.001", record); }), "Input past end of file");
    EXPECT_EQ(core::readName("VEH.001"), std::string(255, '\0'));  // an unquoted name runs to the limit
}

// ---- stamps: what a save compares against ----

TEST_F(SharedFilesTest, StampsFollowEveryChange) {
    writeFile("VEH.001", kBlueVanLine);
    VehicleRecord record;
    // The stamp comes back from the read itself. As nothing touches the file in between, it must
    // equal one taken afterwards; the same is asked of the stamps that the two saves return.
    const core::FileStamp read = core::readRecord("VEH.001", record);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read, core::stampOf("VEH.001"));
    const core::FileStamp written = core::writeRecord("VEH.001", record);
    EXPECT_EQ(written, core::stampOf("VEH.001"));
    EXPECT_NE(written, read);  // a new inode
    // The second name makes the next save go in place. The inode then stays the same, and the
    // stamp has to show the change by other means, here by the different length of the new line.
    std::filesystem::create_hard_link("VEH.001", "copy");
    const core::FileStamp inPlace = core::writeRecord("VEH.001", kNew);
    EXPECT_EQ(inPlace, core::stampOf("VEH.001"));
    EXPECT_EQ(inPlace.inode, written.inode);
    EXPECT_NE(inPlace, written);  // another size
    // A missing file gives a stamp that says so, not an exception.
    EXPECT_FALSE(core::stampOf("VEH.005").exists);
}

// ---- one pxm per data directory ----

// A child process that takes the lock of `directory` (as nobody, when
// asked) and keeps what it got until told to go.
class LockHolder {
public:
    // Returns only after the child has tried for the lock and reported, so the test finds a
    // settled state. One pipe carries the child's y or n; on the other nothing is ever written, as
    // closing it is the signal to go.
    explicit LockHolder(const std::string& directory, bool asNobody = false) {
        int ready[2], go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            // Groups first, the user last: once the user is nobody, the process may no longer
            // change its groups. If a step fails, the child exits without a word and the parent's
            // read gets 0 bytes, which fails the check there.
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(1);
            const core::DataDirLock lock(directory);
            char c = lock.held() ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
            // Waits until the parent closes its end. The child has closed its own copy of that
            // end, or it would wait for itself. It then leaves by _exit, which runs no destructors
            // and none of the parent's test code.
            n = ::read(go[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        held_ = c == 'y';
        ::close(ready[0]);
        go_ = go[1];
    }
    ~LockHolder() { release(); }
    // Closing the pipe ends the child's wait, and waitpid returns once the child is gone, so the
    // lock is free afterwards. Setting pid_ to 0 makes a second call, such as the destructor's, do
    // nothing; pid() must be asked before.
    void release() {
        if (pid_ <= 0) return;
        ::close(go_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    pid_t pid() const { return pid_; }
    bool held() const { return held_; }

private:
    pid_t pid_ = 0;
    int go_ = -1;
    bool held_ = false;
};

TEST_F(SharedFilesTest, SecondPxmIsRefusedWithTheHoldersProcessId) {
    LockHolder first(".");
    ASSERT_TRUE(first.held());
    {
        const core::DataDirLock second(".");
        // mayRun and held are two different answers: a pxm may also run without holding the lock,
        // as later tests show. Here neither is granted.
        EXPECT_FALSE(second.mayRun());
        EXPECT_FALSE(second.held());
        EXPECT_NE(second.refusal().find("another pxm (process " + std::to_string(first.pid()) + ")"),
                  std::string::npos)
            << second.refusal();
        EXPECT_NE(second.refusal().find(dir.path()), std::string::npos) << second.refusal();
    }
    first.release();  // the kernel drops the lock with its holder
    const core::DataDirLock third(".");
    EXPECT_TRUE(third.held()) << third.refusal();
}

// Root works in a directory nobody may not write: nobody's pxm is refused
// while root's runs, and afterwards runs without holding the lock.
TEST_F(SharedFilesTest, LockWorksInADirectoryNobodyMayWrite) {
    SKIP_UNLESS_ROOT();
    ASSERT_EQ(::chmod(".", 0755), 0);
    LockHolder root(".");
    ASSERT_TRUE(root.held());
    // With 0755 nobody can read the directory but create nothing in it, so finding root's lock
    // must not depend on making a file. The temporary lock object lives until the answer has been
    // built.
    const std::string whileHeld = asNobody([] { return std::string(core::DataDirLock(".").mayRun() ? "runs" : "refused"); });
    root.release();
    const std::string afterwards = asNobody([] {
        const core::DataDirLock lock(".");
        return std::string(lock.mayRun() ? "runs" : "refused") + (lock.held() ? ", held" : ", not held");
    });
    ASSERT_EQ(::chmod(".", 0700), 0);
    EXPECT_EQ(whileHeld, "refused");
    EXPECT_EQ(afterwards, "runs, not held");
}

// Another user who may read the owner's directory but write none of its
// data files runs pxm there first: that pxm cannot change the files, so it
// does not keep out the owner, who may. Once the other user may write a
// data file, the two take turns as any two pxm do.
TEST_F(SharedFilesTest, ALockerWhoMayNotWriteTheDataFilesKeepsNoOneOut) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user needs root";
    writeFile("VEH.001", kBlueVanLine);
    ASSERT_EQ(::chmod("VEH.001", 0644), 0);
    ASSERT_EQ(::chmod(".", 0755), 0);
    EXPECT_EQ(asNobody([] { return std::string(core::mayWriteDataFiles(".") ? "may write" : "may not"); }), "may not");
    {
        LockHolder reader(".", true);
        // The child is still running at this point, so the owner gets the lock below beside a
        // living pxm, not after it.
        EXPECT_FALSE(reader.held());
        const core::DataDirLock owner(".");
        EXPECT_TRUE(owner.held()) << owner.refusal();
    }
    // Only the mode of the file changes; the directory stays closed to nobody. A file with mode
    // 0666 can still be rewritten in place, and that is enough to make him a rival for the lock,
    // even against root.
    ASSERT_EQ(::chmod("VEH.001", 0666), 0);
    EXPECT_EQ(asNobody([] { return std::string(core::mayWriteDataFiles(".") ? "may write" : "may not"); }), "may write");
    {
        LockHolder writer(".", true);
        EXPECT_TRUE(writer.held());
        const core::DataDirLock owner(".");
        EXPECT_FALSE(owner.mayRun());
    }
    ASSERT_EQ(::chmod(".", 0700), 0);
}

// A directory nobody may enter but not read cannot be locked: the program
// runs unguarded and touches nothing it cannot see.
TEST_F(SharedFilesTest, DirectoryThatCannotBeLockedLetsTheProgramRunAndKeepsLeftovers) {
    SKIP_UNLESS_ROOT();
    writeFile(".VEH.001.tmpAb12Cd", "a save in progress, perhaps");
    // 0711 leaves others the right to pass through but not to read, so nobody cannot open the
    // directory for reading.
    ASSERT_EQ(::chmod(".", 0711), 0);
    const std::string answer = asNobody([] {
        const core::DataDirLock lock(".");
        return std::string(lock.mayRun() ? "runs" : "refused") + (lock.held() ? ", held" : ", not held");
    });
    ASSERT_EQ(::chmod(".", 0700), 0);
    EXPECT_EQ(answer, "runs, not held");
    EXPECT_TRUE(fileExists(".VEH.001.tmpAb12Cd"));
}

TEST(FlockHolder, FindsTheHolderOfThatFileOnly) {
    // For device fd:01 and inode 4242 only 444 fits: 111 is a POSIX lock, 222 locks another inode,
    // 333 with its arrow is still waiting, and 555 is on another device.
    const std::string table =
        "1: POSIX  ADVISORY  WRITE 111 fd:01:4242 0 EOF\n"
        "2: FLOCK  ADVISORY  WRITE 222 fd:01:4243 0 EOF\n"
        "2: -> FLOCK  ADVISORY  WRITE 333 fd:01:4242 0 EOF\n"
        "3: FLOCK  ADVISORY  WRITE 444 fd:01:4242 0 EOF\n"
        "4: FLOCK  ADVISORY  WRITE 555 00:2d:4242 0 EOF\n";
    EXPECT_EQ(core::flockHolder(table, 0xfd, 1, 4242), 444);
    // The device numbers in the table are hexadecimal and the inode is decimal: 00:2d:4242 is
    // major 0, minor 0x2d, inode 4242. Where no line fits, the answer is 0.
    EXPECT_EQ(core::flockHolder(table, 0, 0x2d, 4242), 555);
    EXPECT_EQ(core::flockHolder(table, 0xfd, 1, 4243), 222);
    EXPECT_EQ(core::flockHolder(table, 0xfd, 2, 4242), 0);
    EXPECT_EQ(core::flockHolder("", 0xfd, 1, 4242), 0);
}

// ---- leftovers of a save cut short ----

TEST(SaveLeftovers, OnlyOurOwnTemporaryNames) {
    // A name fits when it is a dot, one of the accepted file names, ".tmp" and exactly six letters
    // or digits. Thus tmpAb12C with five, tmpAb12Cde with seven and tmpAb-2Cd with a dash all
    // fail.
    const std::pair<const char*, bool> cases[] = {
        {".VEH.001.tmpAb12Cd", true},  {".VEH.005.tmpXXXXXX", true}, {".VEH.006.tmpAb12Cd", false},
        {".VEH.000.tmpAb12Cd", false}, {".VEH.001.tmpAb12C", false}, {".VEH.001.tmpAb12Cde", false},
        {".VEH.001.tmpAb-2Cd", false}, {"VEH.001.tmpAb12Cd", false}, {"x.VEH.001.tmpAb12Cd", false},
        {".VEH.001", false},           {"VEH.001", false},           {".instruct.doc.tmpAb12Cd", false},
        {".reminders.csv.tmpAb12Cd", true}, {".services.csv.tmpAb12Cd", false},
    };
    for (const auto& [name, ours] : cases) EXPECT_EQ(core::isSaveLeftover(name), ours) << name;
    EXPECT_TRUE(core::isTemporaryOf(".van.dat.tmpAb12Cd", "van.dat"));
    // The file name must match as a whole: "van.da" is only its beginning and "an.dat" only its
    // end.
    EXPECT_FALSE(core::isTemporaryOf(".van.dat.tmpAb12Cd", "van.da"));
    EXPECT_FALSE(core::isTemporaryOf(".van.dat.tmpAb12Cd", "an.dat"));
}

TEST_F(SharedFilesTest, TakingTheLockRemovesLeftoversAndNothingElse) {
    writeFile(".VEH.001.tmpAb12Cd", "\"New\",1,0,0,0,0,0,0\r\n");
    writeFile(".VEH.004.tmp000000", "");
    writeFile("VEH.001", kBlueVanLine);
    writeFile(".VEH.001.tmpAb12C", "not ours");
    writeFile("target", "kept");
    // This link and the directory below have names that fit the pattern, with six characters after
    // ".tmp". They stay because of their kind, and the link's target must not be touched either.
    std::filesystem::create_symlink("target", ".VEH.002.tmpLinkAa");
    std::filesystem::create_directory(".VEH.003.tmpDirAaa");
    {
        // Taking the lock is what does the clearing, so the object needs to live no longer than
        // this block.
        const core::DataDirLock lock(".");
        ASSERT_TRUE(lock.held());
    }
    EXPECT_EQ(entriesOf("."), (std::set<std::string>{"VEH.001", ".VEH.001.tmpAb12C", "target", ".VEH.002.tmpLinkAa",
                                                     ".VEH.003.tmpDirAaa"}));
    EXPECT_EQ(readFile("target"), "kept");
}

// Saves through a link leave their leftovers beside the link's target,
// outside the data directory: those go too, but only the user's own, and
// only beside a target a link pxm may follow leads to.
TEST_F(SharedFilesTest, TakingTheLockRemovesLeftoversBesideALinksTarget) {
    std::filesystem::create_directory("data");
    std::filesystem::create_directory("cars");
    writeFile("cars/van.dat", kBlueVanLine);
    std::filesystem::create_symlink("../cars/van.dat", "data/VEH.001");
    writeFile("cars/.van.dat.tmpAb12Cd", "a save cut short");
    writeFile("cars/.van.dat.tmpAb12C", "not a name pxm gives");
    writeFile("cars/.car.dat.tmpAb12Cd", "beside no linked target");
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give a file away, so this file exists, and is expected to stay, only in a
        // run as root. Its name fits the pattern; just its owner protects it.
        writeFile("cars/.van.dat.tmpZz99Zz", "another user's");
        ASSERT_EQ(::chown("cars/.van.dat.tmpZz99Zz", kNobody, kNobody), 0);
    }
    {
        // The lock is taken on "data", yet the file to be removed lies in "cars": it is found
        // through the link data/VEH.001, whose target is van.dat. No link leads to car.dat, so its
        // temporary file stays.
        const core::DataDirLock lock("data");
        ASSERT_TRUE(lock.held());
    }
    std::set<std::string> left{"van.dat", ".van.dat.tmpAb12C", ".car.dat.tmpAb12Cd"};
    if (root) left.insert(".van.dat.tmpZz99Zz");
    EXPECT_EQ(entriesOf("cars"), left);
    EXPECT_EQ(entriesOf("data"), std::set<std::string>{"VEH.001"});
}

TEST_F(SharedFilesTest, LeftoversStayWhileAnotherPxmHoldsTheDirectory) {
    LockHolder first(".");
    // Made only after the first holder has its lock, as taking that lock would have cleared the
    // file away. What is tested is that the second, refused pxm leaves it alone.
    writeFile(".VEH.001.tmpAb12Cd", "a save in progress");
    const core::DataDirLock second(".");
    EXPECT_FALSE(second.mayRun());
    EXPECT_TRUE(fileExists(".VEH.001.tmpAb12Cd"));
}

}  // namespace

/*
 * Checks where the manual is looked for and which copy wins. One function turns a program's path
 * into the path of the installed copy, a second does so for the running process, and manualToShow
 * picks between a local name and an installed path. The tests of that choice use real files under
 * relative names, so each makes its ScopedTempDir before it touches a file.
 */
#include "core/manual/manual_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/as_nobody.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::writeFile;

// The program's file name and its folder are dropped, then share/pxm/instruct.doc is added:
// /usr/bin/pxm gives the prefix /usr. For /pxm the parent of the root is the root again, hence
// /share.
TEST(ManualFile, InstalledCopyLiesBesideTheProgramsFolder) {
    struct Case {
        const char* executable;
        const char* manual;
    } const cases[] = {
        {"/usr/bin/pxm", "/usr/share/pxm/instruct.doc"},
        {"/home/ann/.local/bin/pxm", "/home/ann/.local/share/pxm/instruct.doc"},
        {"/tmp/stage/opt/pxm/bin/pxm", "/tmp/stage/opt/pxm/share/pxm/instruct.doc"},
        {"/pxm", "/share/pxm/instruct.doc"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::installedManualFor(c.executable), c.manual) << c.executable;
}

TEST(ManualFile, RunningProgramFindsItsOwnPrefix) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(core::installedManual(), (self.parent_path().parent_path() / "share/pxm/instruct.doc").string());
}

TEST(ManualFile, DataDirectoryFirstThenTheInstalledCopy) {
    const std::string installed = "share/pxm/instruct.doc";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool showsInstalled;
    } const cases[] = {
        {"a manual in the data directory", [] { writeFile("instruct.doc", "local\r\n"); }, false},
        {"an empty one there still goes to the probe", [] { writeFile("instruct.doc", ""); }, false},
        {"a read-only one there", [] {
             writeFile("instruct.doc", "local\r\n");
             chmod("instruct.doc", 0444);
         }, false},
        {"a dangling link there", [] { ASSERT_EQ(symlink("gone", "instruct.doc"), 0); }, false},
        {"a folder of that name there", [] { ASSERT_EQ(mkdir("instruct.doc", 0755), 0); }, false},
        {"none there: the installed copy", [] {}, true},
        {"none there, the installed copy read-only", [&] { chmod(installed.c_str(), 0444); }, true},
        {"none there, the installed copy empty", [&] { writeFile(installed, ""); }, false},
        {"none there, the installed copy missing", [&] { std::filesystem::remove(installed); }, false},
        {"none there, a folder installed instead", [&] {
             // The file has to go first, as create_directory does not replace a regular file.
             std::filesystem::remove(installed);
             std::filesystem::create_directory(installed);
         }, false},
        {"none there, the installed copy a link to a manual", [&] {
             writeFile("real.doc", "linked\r\n");
             std::filesystem::remove(installed);
             // The target is resolved from the link's own folder, so two steps up from share/pxm
             // reach real.doc.
             std::filesystem::create_symlink("../../real.doc", installed);
         }, true},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        std::filesystem::create_directories("share/pxm");
        writeFile(installed, "installed\r\n");
        // Runs after the installed copy is written, so a case can remove or replace it.
        c.arrange();
        EXPECT_EQ(core::manualToShow("instruct.doc", installed), c.showsInstalled ? installed : "instruct.doc")
            << c.name;
    }
}

// As nobody, as root reads any file.
TEST(ManualFile, UnreadableInstalledCopyIsPassedOver) {
    SKIP_UNLESS_ROOT();
    ScopedTempDir dir;
    writeFile("installed.doc", "installed\r\n");
    chmod("installed.doc", 0);
    // The other user needs search permission on the folder; otherwise the file would be out of
    // reach because of the folder and not because of its own mode 0.
    chmod(".", 0755);
    EXPECT_EQ(testing_support::asNobody([] { return core::manualToShow("instruct.doc", "installed.doc"); }),
              "instruct.doc");
    chmod(".", 0700);
}

TEST(ManualFile, NoInstalledCopyKnown) {
    ScopedTempDir dir;
    EXPECT_EQ(core::manualToShow("instruct.doc", ""), "instruct.doc");
}

}  // namespace

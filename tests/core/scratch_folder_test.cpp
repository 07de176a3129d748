// The tests' scratch folders go whole, a closed year's read-only folder in
// them included, also for a user who is not root and whom the modes bind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/as_nobody.h"
#include "support/temp_dir.h"

namespace {

using testing_support::writeFile;

// The name of the scratch folder if it is still there once its object is gone.
std::string leftBehind() {
    std::string path;
    {
        testing_support::ScopedTempDir dir;
        path = dir.path();
        ::mkdir("2026", 0755);
        writeFile("2026/CLOSED", "2026\n");
        ::chmod("2026/CLOSED", 0444);
        ::mkdir("2026/sealed", 0);
        ::chmod("2026", 0555);
    }
    return std::filesystem::exists(path) ? path : "";
}

TEST(ScratchFolder, GoesWithItsReadOnlyFolders) {
    // Root may remove anything: as root the folder is made by nobody.
    const std::string left = ::geteuid() == 0 ? testing_support::asNobody(leftBehind) : leftBehind();
    EXPECT_EQ(left, "");
    if (left.starts_with("/tmp/pxm-test-")) testing_support::removeTree(left);
}

}  // namespace

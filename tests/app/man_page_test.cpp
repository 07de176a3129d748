// What the man page tells about the program's signals and environment.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

// The text of the man page's section `title`, up to the next section.
std::string section(const std::string& title) {
    const std::string page = testing_support::readFile(PXM_SOURCE_DIR "/man/pxm.1");
    const size_t start = page.find("\n.SH " + title + "\n");
    if (start == std::string::npos) return "";
    const size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ManPage, ExitStatusNamesTheSignalsThatNeverEndTheProgram) {
    const std::string status = section("EXIT STATUS");
    ASSERT_FALSE(status.empty());
    for (const char* sig : {"SIGPIPE", "SIGXFSZ"}) EXPECT_NE(status.find(sig), std::string::npos) << sig;
    EXPECT_NE(status.find("ignored"), std::string::npos);
}

TEST(ManPage, EnvironmentHasTheEscapeDelay) {
    const std::string environment = section("ENVIRONMENT");
    EXPECT_NE(environment.find(".B ESCDELAY\n"), std::string::npos);
    EXPECT_NE(environment.find("milliseconds"), std::string::npos);
}

}  // namespace

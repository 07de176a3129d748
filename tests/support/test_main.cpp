// The main of every test program: GoogleTest's, run with a home of its
// own. pxm keeps each data directory's latest chain value under
// $XDG_STATE_HOME (else ~/.local/state), and libcups reads ~/.cups: HOME
// and XDG_STATE_HOME point into a scratch folder for the run, removed at
// its end, so that no test, however it is started, reads or writes the
// home of whoever runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

int main(int argc, char** argv) {
    char home[] = "/tmp/pxm-test-home-XXXXXX";
    if (!::mkdtemp(home)) {
        std::perror("pxm tests: cannot make a scratch home");
        return 1;
    }
    ::setenv("HOME", home, 1);
    ::setenv("XDG_STATE_HOME", (std::string(home) + "/.local/state").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    testing_support::removeTree(home);
    return status;
}

#pragma once
// Running a piece of a test as the unprivileged user nobody, in a child
// process, for what root would be allowed to do anyway.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

// Skips the test unless it runs as root, which alone may become nobody
// (CI runs as root, so it runs there).
#define SKIP_UNLESS_ROOT() \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as the user nobody"

namespace testing_support {

constexpr unsigned kNobody = 65534;

// Runs `body` in a child process whose user and group are nobody's and
// returns what it returned; "<died>" when the child did not end normally,
// "<cannot become nobody>" when it could not change its user.
std::string asNobody(const std::function<std::string()>& body);

}  // namespace testing_support

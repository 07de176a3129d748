// Where the failures of every layer become the program's exit statuses.
#include "app/exit_status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/files/file_failure.h"
#include "terminal/terminal_error.h"

namespace app {
namespace {

// What reportFailure tells and returns for the exception `raise` throws.
std::pair<int, std::string> reported(const std::function<void()>& raise) {
    // reportFailure takes an exception_ptr, so the failure is caught without naming its type; even
    // the int thrown by the last case comes through. Had `raise` thrown nothing, this would stay
    // null.
    std::exception_ptr failure;
    try {
        raise();
    } catch (...) {
        failure = std::current_exception();
    }
    std::FILE* err = std::tmpfile();
    const int status = reportFailure(failure, err);
    // A stream that was written to must be repositioned before it is read, and reading has to
    // start at the first byte.
    std::rewind(err);
    std::string told;
    // An int, because EOF must differ from every byte.
    for (int c; (c = std::fgetc(err)) != EOF;) told += static_cast<char>(c);
    std::fclose(err);
    return {status, told};
}

TEST(ExitStatus, EachLayersFailureHasItsStatusAndOneLine) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        int status;
        std::string told;
    };
    // Status 1 is for a file or terminal failure. Status 2 and "internal error" mark a
    // std::logic_error, the derived out_of_range included, or a thrown value that is no exception
    // class, which has no text to add. A control character in a file name is shown quoted.
    const Case cases[] = {
        {"a file operation", [] { throw core::DataFileError("Disk full", "VEH.001"); }, 1, "pxm: Disk full: VEH.001\n"},
        {"a file named with a control character", [] { throw core::DataFileError("File not found", "a\x1b[2Jb"); }, 1,
         "pxm: File not found: $'a\\e[2Jb'\n"},
        {"no usable terminal", [] { throw terminal::TerminalError("cannot drive this terminal (TERM=dumb)"); }, 1,
         "pxm: cannot drive this terminal (TERM=dumb)\n"},
        {"the terminal gone", [] { throw terminal::TerminalGone(); }, 1, "pxm: the terminal has gone away\n"},
        {"a bug in the toolkit", [] { throw std::logic_error("no form named Pxm9"); }, 2,
         "pxm: internal error: no form named Pxm9\n"},
        {"a bug in the forms", [] { throw std::out_of_range("slot number out of range"); }, 2,
         "pxm: internal error: slot number out of range\n"},
        {"something that is no exception class", [] { throw 42; }, 2, "pxm: internal error\n"},
    };
    for (const Case& c : cases) {
        const auto [status, told] = reported(c.raise);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(told, c.told) << c.what;
    }
}

}  // namespace
}  // namespace app

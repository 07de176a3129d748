/*
 * Runs a function in a forked child that has given up its privileges and brings the string it
 * returns back through a pipe, leaving the parent's own user unchanged.
 */
#include "support/as_nobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace testing_support {

std::string asNobody(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "<died>";
    const pid_t pid = ::fork();
    if (pid < 0) return "<died>";
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string answer;
        // The user must change last, since nobody may no longer change groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            answer = "<cannot become nobody>";
        } else {
            try {
                answer = body();
            } catch (const std::exception& e) {
                answer = std::string("<exception> ") + e.what();
            }
        }
        [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[256];
    // Reads to the end of the pipe before waiting, because a child blocked on a full pipe would
    // never exit.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "<died>";
}

}  // namespace testing_support

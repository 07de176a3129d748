#pragma once
// The real program run from a test, without a terminal: standard input
// from /dev/null, its output into files of the current directory, and no
// environment but the one given. PXM_BINARY, the program, is defined by
// the test target that includes it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

struct Outcome {
    int status = -1;
    std::string out, err;
};

struct RunPxm {
    const char* outPath = "out.txt";  // standard output; read back only when it is out.txt
    rlim_t addressSpace = 0;          // the memory it may take, when not 0
    bool ownSession = false;          // as cron starts it: no controlling terminal
};

inline Outcome runPxm(const std::vector<std::string>& words, const std::vector<std::string>& environment,
                      const RunPxm& how = {}) {
    std::vector<char*> argv{const_cast<char*>(PXM_BINARY)};
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(how.outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(99);
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        const rlimit limit{how.addressSpace, how.addressSpace};
        if (how.addressSpace != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(97);
        if (how.ownSession) setsid();
        execve(argv[0], argv.data(), envp.data());
        _exit(98);
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus),
            std::string(how.outPath) == "out.txt" ? readFile("out.txt") : "", readFile("err.txt")};
}

}  // namespace testing_support

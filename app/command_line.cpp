#include "app/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "app/exit_status.h"
#include "app/options.h"
#include "core/history/close_journal.h"
#include "core/vehicles/data_dir_lock.h"

namespace app {

namespace {

// Writes `text` to standard output; false with a message when it cannot be
// written whole (a closed pipe, a full disk).
bool say(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return true;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return false;
}

bool journalThere() {
    struct stat info {};
    return ::lstat(core::kCloseJournalName, &info) == 0;
}

// The output given, in the data directory now current, under its lock as
// its row says; what it printed flushed.
bool runOutput(const Options& o) {
    const OutputRow& output = o.output->output;
    bool done = false;
    {
        std::optional<core::DataDirLock> lock;
        if (output.lock != Lock::ToMend || journalThere()) {
            lock.emplace(".");
            if (!lock->mayRun()) {
                std::fprintf(stderr, "pxm: %s\n", lock->refusal().c_str());
                return false;
            }
            if (!mendHalfDoneClose(*lock) && output.lock != Lock::HeldAsIs) return false;
            if (output.lock == Lock::ToMend) lock.reset();
        }
        done = output.run(o);
    }
    if (std::cout.flush()) return done;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

bool mendHalfDoneClose(const core::DataDirLock& lock) {
    if (!lock.held()) {
        if (!journalThere()) return true;
        std::fprintf(stderr, "pxm: a close of a year is incomplete here; the next pxm to start here with the files "
                             "writable mends it\n");
        return false;
    }
    const core::Mending mending = core::mendHalfDoneClose("");
    if (!mending.message.empty()) std::fprintf(stderr, "pxm: %s\n", mending.message.c_str());
    return mending.usable;
}

std::optional<int> settleCommandLine(std::span<const char* const> words, const char* dataDirEnvironment) {
    const ParsedCommandLine line = parseCommandLine(words);
    if (line.options.help) return statusOf(say(usageText()));
    if (line.options.version) return statusOf(say(versionText()));
    if (!line.error.empty()) {
        std::fprintf(stderr, "pxm: %s\nTry 'pxm --help' for more information.\n", line.error.c_str());
        return kUsageError;
    }
    if (const std::optional<std::string> dir = dataDirectory(line.options, dataDirEnvironment)) {
        const std::string failure = enterDataDirectory(*dir);
        if (!failure.empty()) {
            std::fprintf(stderr, "pxm: %s\n", failure.c_str());
            return kFailure;
        }
    }
    if (line.options.output != nullptr) return statusOf(runOutput(line.options));
    return std::nullopt;
}

}  // namespace app

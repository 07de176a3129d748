#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/options.h"

namespace app {

namespace {

// Writes `text` to standard output; 1 with a message when it cannot be
// written whole (a closed pipe, a full disk), else 0.
int say(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

std::optional<int> settleCommandLine(std::span<const char* const> words, const char* dataDirEnvironment) {
    const ParsedCommandLine line = parseCommandLine(words);
    if (line.options.help) return say(usageText());
    if (line.options.version) return say(versionText());
    if (!line.error.empty()) {
        std::fprintf(stderr, "pxm: %s\nTry 'pxm --help' for more information.\n", line.error.c_str());
        return 2;
    }
    if (const std::optional<std::string> dir = dataDirectory(line.options, dataDirEnvironment)) {
        const std::string failure = enterDataDirectory(*dir);
        if (!failure.empty()) {
            std::fprintf(stderr, "pxm: %s\n", failure.c_str());
            return 1;
        }
    }
    return std::nullopt;
}

}  // namespace app

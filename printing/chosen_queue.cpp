/*
 * Finds the print queue chosen by the user or the system, or nothing. The environment is asked
 * first, then the user's lpoptions file, then the system-wide one, and the first to yield a queue
 * wins. Both files share one parser, and names from every source lose their instance suffix in
 * queueOf.
 */
#include "printing/chosen_queue.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace printing {

namespace {

constexpr std::string_view kBlanks = " \t\r";

// The queue part of "queue[/instance]"; nothing when it is empty.
std::optional<std::string> queueOf(std::string_view name) {
    name = name.substr(0, name.find('/'));
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> environmentQueue() {
    if (const char* lpdest = std::getenv("LPDEST"); lpdest && *lpdest) return queueOf(lpdest);
    // A PRINTER of "lp" counts as no choice, so the search moves on to the files.
    if (const char* printer = std::getenv("PRINTER"); printer && *printer && std::string_view(printer) != "lp")
        return queueOf(printer);
    return std::nullopt;
}

std::optional<std::string> fileDefault(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return lpoptionsDefault(text);
}

}  // namespace

std::optional<std::string> lpoptionsDefault(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline empties text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        const std::size_t start = line.find_first_not_of(kBlanks);
        if (start == std::string_view::npos) continue;
        line.remove_prefix(start);
        const std::size_t keyEnd = std::min(line.find_first_of(kBlanks), line.size());
        // The length test demands the whole word, so "defaults" is passed over, and it keeps
        // strncasecmp inside the line, which has no terminating null.
        if (keyEnd != 7 || strncasecmp(line.data(), "default", 7) != 0) continue;
        line.remove_prefix(keyEnd);
        const std::size_t nameStart = line.find_first_not_of(kBlanks);
        if (nameStart == std::string_view::npos) continue;
        line.remove_prefix(nameStart);
        // "Default office/draft sides=x" gives "office"; a name such as "/draft" leaves no queue,
        // and the search continues on the next line.
        if (auto queue = queueOf(line.substr(0, line.find_first_of(kBlanks)))) return queue;
    }
    return std::nullopt;
}

std::optional<std::string> chosenQueue(bool readUserFile) {
    if (auto queue = environmentQueue()) return queue;
    if (readUserFile) {
        if (const char* home = std::getenv("HOME"); home && *home)
            if (auto queue = fileDefault(std::string(home) + "/.cups/lpoptions")) return queue;
    }
    const char* root = std::getenv("CUPS_SERVERROOT");
    return fileDefault(std::string(root && *root ? root : "/etc/cups") + "/lpoptions");
}

// Root skips the file under HOME and goes from the environment straight to the system-wide one.
std::optional<std::string> chosenQueue() { return chosenQueue(getuid() != 0); }

}  // namespace printing

#include "app/command_line.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/commands.h"
#include "app/exit_status.h"
#include "app/options.h"
#include "core/history/close_year.h"
#include "core/history/report.h"
#include "core/history/verify.h"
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

core::CalendarDate today() { return core::localDate(std::time(nullptr)); }

// --verify, --report and --close-year, under the data directory's lock.
bool lockedOutput(const Options& o) {
    const core::DataDirLock lock(".");
    if (!lock.mayRun()) {
        std::fprintf(stderr, "pxm: %s\n", lock.refusal().c_str());
        return false;
    }
    switch (o.output) {
        case Options::Output::Verify:
            return core::printVerify("", std::cout, std::cerr, o.anchor);
        case Options::Output::Report: {
            core::ReportStyle style;
            if (!::isatty(STDOUT_FILENO)) style.layout = core::ReportLayout::Csv;
            else if (o.csv) style.layout = core::ReportLayout::CsvOnTerminal;
            style.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
            return core::printReport("", o.slot, style, today(), std::cout, std::cerr);
        }
        case Options::Output::CloseYear:
            return core::closeYear("", o.year, today(), std::time(nullptr), std::cout, std::cerr);
        default:
            throw std::logic_error("no such output");
    }
}

// The figures printed instead of taking the screen, from the data
// directory now current.
bool printOutput(const Options& o) {
    bool done = false;
    switch (o.output) {
        case Options::Output::Summary:
            done = printSummary("", o.slot.value_or(1), today(), std::cout, std::cerr);
            break;
        case Options::Output::Export:
            done = printExport("", std::cout, std::cerr);
            break;
        case Options::Output::History: {
            const bool onTerminal = ::isatty(STDOUT_FILENO);
            const HistoryLayout layout = !onTerminal ? HistoryLayout::Csv
                                         : o.csv    ? HistoryLayout::CsvOnTerminal
                                                    : HistoryLayout::Table;
            done = printHistory("", o.slot, layout, std::cout, std::cerr);
            break;
        }
        default:
            done = lockedOutput(o);
    }
    if (std::cout.flush()) return done;
    std::fprintf(stderr, "pxm: write error: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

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
    if (line.options.output != Options::Output::Screen) return statusOf(printOutput(line.options));
    return std::nullopt;
}

}  // namespace app

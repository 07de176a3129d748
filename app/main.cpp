// pxm: a year's running costs and mileage of up to five vehicles, in a
// full-screen text terminal. Works on the data files of the current directory;
// with --summary, --export or --history it prints their figures instead.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "core/commands.h"
#include "core/datafile.h"
#include "core/splash.h"
#include "core/state.h"
#include "forms/env.h"
#include "core/locale.h"
#include "printing/printer.h"
#include "toolkit/screen.h"
#include "terminal/backend.h"
#include "toolkit/text_screen_adapter.h"
#include "toolkit/desktop.h"

namespace {

// The options that print instead of taking the screen, and the data
// directory they read.
struct PrintOptions {
    enum class Output { None, Summary, Export, History } output = Output::None;
    std::optional<int> slot;
    bool csv = false;
    std::optional<std::string> dataDir;
};

int usageError(const std::string& message) {
    std::cerr << "pxm: " << message << "\n"
              << "usage: pxm [--data-dir=DIR] [--summary[=N] | --export | --history[=N] [--csv]]\n";
    return 2;
}

// The slot of "--summary=N" or "--history=N": 1 to 5.
std::optional<int> slotArgument(const std::string& text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '5') return std::nullopt;
    return text[0] - '0';
}

// Reads the options into `options`; an exit status when they are wrong.
std::optional<int> readOptions(int argc, char** argv, PrintOptions& options) {
    using Output = PrintOptions::Output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const std::optional<std::string> value =
            eq == std::string::npos ? std::nullopt : std::optional<std::string>(arg.substr(eq + 1));
        Output output = Output::None;
        if (name == "--summary") output = Output::Summary;
        else if (name == "--history") output = Output::History;
        else if (arg == "--export") output = Output::Export;
        else if (arg == "--csv") options.csv = true;
        else if (name == "--data-dir" && value) options.dataDir = *value;
        else if ((arg == "--data-dir" || arg == "-d") && i + 1 < argc) options.dataDir = argv[++i];
        else if (arg == "--data-dir" || arg == "-d") return usageError("option '" + arg + "' needs a directory");
        else return usageError("unknown option or argument '" + arg + "'");
        if (output == Output::None) continue;
        if (options.output != Output::None) return usageError("only one of --summary, --export and --history");
        options.output = output;
        if (!value) continue;
        options.slot = slotArgument(*value);
        if (!options.slot) return usageError("the slot of " + name + " is 1 to 5, not '" + *value + "'");
    }
    if (options.csv && options.output != Output::History) return usageError("--csv goes with --history");
    return std::nullopt;
}

bool isPrintOption(const char* arg) {
    for (const char* name : {"--summary", "--export", "--history", "--csv", "--data-dir", "-d"}) {
        const size_t length = std::strlen(name);
        if (std::strncmp(arg, name, length) == 0 && (arg[length] == '\0' || arg[length] == '=')) return true;
    }
    return false;
}

// Runs the printing option; its exit status.
int print(const PrintOptions& options) {
    using Output = PrintOptions::Output;
    const std::string dir = options.dataDir.value_or(".");
    int status = 0;
    if (options.output == Output::Summary) {
        const forms::Date today = forms::systemDate();
        status = core::printSummary(dir, options.slot.value_or(1), {today.year, today.month, today.day}, std::cout,
                                    std::cerr);
    } else if (options.output == Output::Export) {
        status = core::printExport(dir, std::cout, std::cerr);
    } else {
        const bool forPerson = !options.csv && ::isatty(STDOUT_FILENO);
        status = core::printHistory(dir, options.slot, forPerson ? core::HistoryLayout::Table : core::HistoryLayout::Csv,
                                    std::cout, std::cerr);
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "pxm: standard output: " << std::strerror(errno) << "\n";
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Without any of these options the arguments are left alone, as always.
    bool options = false;
    for (int i = 1; i < argc; ++i) options = options || isPrintOption(argv[i]);
    if (options) {
        PrintOptions request;
        if (const std::optional<int> status = readOptions(argc, argv, request)) return *status;
        if (request.output != PrintOptions::Output::None) return print(request);
        if (request.dataDir && ::chdir(request.dataDir->c_str()) != 0) {
            std::cerr << "pxm: " << *request.dataDir << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    // A file-size limit must fail the save ("Disk full"), not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);

    core::Separators separators = core::systemSeparators();
    std::unique_ptr<printing::Printer> printer = printing::makeSystemPrinter();
    std::unique_ptr<terminal::Backend> terminal;
    try {
        terminal = terminal::Backend::open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pxm: %s\n", e.what());
        return 1;
    }

    toolkit::Screen screen;
    toolkit::Desktop toolkit(screen, *terminal);
    core::ProgramState state;
    forms::Env env{state, toolkit, *terminal, *printer, separators, forms::systemDate};
    forms::registerForms(env);

    try {
        toolkit::TextScreenAdapter textScreen(screen, *terminal);
        core::startUp(textScreen, state, [&] { toolkit.show("Pxm1"); });
        toolkit.run();
    } catch (const core::DataFileError& e) {
        terminal->restore();
        std::fprintf(stderr, "pxm: %s: %s\n", e.failure().c_str(), e.file().c_str());
        return 1;
    } catch (const std::exception& e) {
        terminal->restore();
        std::fprintf(stderr, "pxm: internal error: %s\n", e.what());
        return 2;
    }
    terminal->restore();
    return 0;
}

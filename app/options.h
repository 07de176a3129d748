#pragma once
// The command line, read before the terminal is touched. GNU style: short
// options may be grouped (-Vd DIR) and take their argument attached or as
// the next word; long options take it after '=' or as the next word, and
// may be shortened to any unambiguous prefix; "--" ends the options. An
// option whose argument is optional takes it only attached (-sN, --name=N).
// The options themselves are one table (options.cpp), from which the usage
// text is made as well.
#include <optional>
#include <span>
#include <string>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::string> dataDir;  // -d / --data-dir
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // the first usage error, empty when there is none
};

// Parses the words after the program's name. Every word is looked at, so
// --help and --version are seen wherever they stand.
ParsedCommandLine parseCommandLine(std::span<const char* const> words);

// The usage text for --help, ending in a newline.
std::string usageText();

// "pxm X.Y.Z" and a newline.
std::string versionText();

// The data directory: -d when given, else $PXM_DATA_DIR when set and not
// empty (`environment` is its value or null), else none: the current one.
std::optional<std::string> dataDirectory(const Options& options, const char* environment);

// Makes `dir` the current directory. Empty when that worked, else the
// message saying why not.
std::string enterDataDirectory(const std::string& dir);

}  // namespace app

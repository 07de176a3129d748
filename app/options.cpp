#include "app/options.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/text/terminal_text.h"

namespace app {

namespace {

// A word from the command line in a message: in quotes, or in the shell's
// $'...' form when it holds a control character.
std::string quoted(std::string_view text) {
    std::string safe = core::terminalSafe(text);
    return safe == text ? "'" + safe + "'" : safe;
}

bool isFirstOutput(Options::Output output) { return output <= Options::Output::History; }

// One of the outputs, the last given; two different ones are an error.
std::string chooseOutput(Options& o, Options::Output output) {
    if (o.output != Options::Output::Screen && o.output != output) {
        if (isFirstOutput(o.output) && isFirstOutput(output))
            return "only one of '--summary', '--export' and '--history' at a time";
        return "only one of '--summary', '--export', '--history', '--verify', '--report' and '--close-year' at a time";
    }
    o.output = output;
    return {};
}

// --summary, --export, --history or --report, with the slot N of =N.
std::string chooseOutput(Options& o, Options::Output output, const std::string* slot) {
    if (std::string error = chooseOutput(o, output); !error.empty()) return error;
    if (slot == nullptr) return {};
    if (slot->size() != 1 || (*slot)[0] < '1' || (*slot)[0] > '5') return "invalid slot " + quoted(*slot) + " (1 to 5)";
    o.slot = (*slot)[0] - '0';
    return {};
}

constexpr OptionRow kOptions[] = {
    {'d', "data-dir", Takes::Value, "DIR",
     "keep the vehicle files VEH.001..VEH.005 in DIR\n(default: $PXM_DATA_DIR, else the current directory)",
     [](Options& o, const std::string* value) {
         o.dataDir = *value;
         return std::string();
     }},
    {'h', "help", Takes::Nothing, "", "show this help and exit",
     [](Options& o, const std::string*) {
         o.help = true;
         return std::string();
     }},
    {'V', "version", Takes::Nothing, "", "show the version and exit",
     [](Options& o, const std::string*) {
         o.version = true;
         return std::string();
     }},
    {0, "summary", Takes::OptionalValue, "N", "print the summary of slot N (1) as it is printed,\nand exit",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::Summary, value); }},
    {0, "export", Takes::Nothing, "", "print every vehicle's figures as CSV and exit",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::Export, value); }},
    {0, "history", Takes::OptionalValue, "N",
     "print the history of saves (of slot N only) and exit:\na table on a terminal, else CSV",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::History, value); }},
    {0, "verify", Takes::Nothing, "", "check that the history and the vehicle files are as\npxm left them, and exit",
     [](Options& o, const std::string*) { return chooseOutput(o, Options::Output::Verify); }},
    {0, "report", Takes::OptionalValue, "N",
     "print each month's costs and miles (of slot N only) and\nexit: a table and a chart on a terminal, else CSV",
     [](Options& o, const std::string* value) { return chooseOutput(o, Options::Output::Report, value); }},
    {0, "close-year", Takes::Value, "YYYY",
     "close the year YYYY: move its records into the folder\nYYYY, start the new year with the odometers carried",
     [](Options& o, const std::string* value) {
         if (std::string error = chooseOutput(o, Options::Output::CloseYear); !error.empty()) return error;
         if (value->size() != 4 || value->find_first_not_of("0123456789") != std::string::npos || (*value)[0] == '0')
             return "invalid year " + quoted(*value) + " (four digits, such as 2025)";
         o.year = std::stoi(*value);
         return std::string();
     }},
    {0, "csv", Takes::Nothing, "", "with --history or --report: CSV on a terminal too",
     [](Options& o, const std::string*) {
         o.csv = true;
         return std::string();
     }},
};

const OptionRow* shortOption(std::span<const OptionRow> table, char name) {
    for (const OptionRow& row : table)
        if (row.shortName != 0 && row.shortName == name) return &row;
    return nullptr;
}

// The option `name` names exactly or as the prefix of a single long name;
// null with `error` set otherwise.
const OptionRow* longOption(std::span<const OptionRow> table, std::string_view name, std::string& error) {
    std::vector<const OptionRow*> matches;
    for (const OptionRow& row : table) {
        if (row.longName == name) return &row;
        if (!name.empty() && row.longName.starts_with(name)) matches.push_back(&row);
    }
    if (matches.size() == 1) return matches.front();
    if (matches.empty()) {
        error = "unrecognized option " + quoted("--" + std::string(name));
    } else {
        error = "option " + quoted("--" + std::string(name)) + " is ambiguous; possibilities:";
        for (const OptionRow* row : matches) error += " " + quoted("--" + std::string(row->longName));
    }
    return nullptr;
}

class Parser {
public:
    Parser(std::span<const char* const> words, std::span<const OptionRow> table) : words_(words), table_(table) {}

    ParsedCommandLine run() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < words_.size();) {
            const std::string_view word = words_[next_++];
            if (optionsEnded || word.size() < 2 || word[0] != '-') {
                fail("unexpected argument " + quoted(word));
            } else if (word == "--") {
                optionsEnded = true;
            } else if (word[1] == '-') {
                longWord(word.substr(2));
            } else {
                shortWord(word.substr(1));
            }
        }
        return result_;
    }

private:
    // Keeps the first error only.
    void fail(std::string error) {
        if (!error.empty() && result_.error.empty()) result_.error = std::move(error);
    }

    void apply(const OptionRow& row, const std::string* value) { fail(row.apply(result_.options, value)); }

    // The next word as the argument of `row`, when there is one.
    bool takeNextWord(std::string& value) {
        if (next_ >= words_.size()) return false;
        value = words_[next_++];
        return true;
    }

    void longWord(std::string_view word) {
        const size_t equals = word.find('=');
        std::string error;
        const OptionRow* row = longOption(table_, word.substr(0, equals), error);
        if (row == nullptr) return fail(error);
        const std::string name = quoted("--" + std::string(row->longName));
        std::string value;
        const bool attached = equals != std::string_view::npos;
        if (attached) value = word.substr(equals + 1);
        switch (row->takes) {
            case Takes::Nothing:
                if (attached) return fail("option " + name + " doesn't allow an argument");
                return apply(*row, nullptr);
            case Takes::Value:
                if (!attached && !takeNextWord(value)) return fail("option " + name + " requires an argument");
                return apply(*row, &value);
            case Takes::OptionalValue:
                return apply(*row, attached ? &value : nullptr);
        }
    }

    void shortWord(std::string_view cluster) {
        for (size_t i = 0; i < cluster.size(); ++i) {
            const OptionRow* row = shortOption(table_, cluster[i]);
            if (row == nullptr) {
                fail("invalid option -- " + quoted(cluster.substr(i, 1)));
                continue;
            }
            std::string value(cluster.substr(i + 1));
            switch (row->takes) {
                case Takes::Nothing:
                    apply(*row, nullptr);
                    continue;
                case Takes::Value:
                    if (value.empty() && !takeNextWord(value))
                        fail("option requires an argument -- " + quoted(cluster.substr(i, 1)));
                    else
                        apply(*row, &value);
                    return;
                case Takes::OptionalValue:
                    apply(*row, value.empty() ? nullptr : &value);
                    return;
            }
        }
    }

    std::span<const char* const> words_;
    std::span<const OptionRow> table_;
    size_t next_ = 0;
    ParsedCommandLine result_;
};

}  // namespace

std::span<const OptionRow> programOptions() { return kOptions; }

ParsedCommandLine parseCommandLine(std::span<const char* const> words, std::span<const OptionRow> table) {
    ParsedCommandLine line = Parser(words, table).run();
    const Options::Output output = line.options.output;
    if (line.error.empty() && line.options.csv && output != Options::Output::History &&
        output != Options::Output::Report) {
        line.error = isFirstOutput(output) ? "option '--csv' goes with '--history'"
                                           : "option '--csv' goes with '--history' or '--report'";
    }
    return line;
}

std::string usageText(std::span<const OptionRow> table) {
    constexpr size_t kHelpColumn = 22;
    std::string text =
        "Usage: pxm [OPTION]...\n"
        "Keeps a year's running costs and mileage of up to five vehicles, full-screen\n"
        "in a terminal of at least 80 x 25 characters.\n\n";
    for (const OptionRow& row : table) {
        std::string line = "  ";
        line += row.shortName != 0 ? std::string{'-', row.shortName, ',', ' '} : std::string(4, ' ');
        line += "--" + std::string(row.longName);
        if (row.takes == Takes::Value) line += "=" + std::string(row.valueName);
        if (row.takes == Takes::OptionalValue) line += "[=" + std::string(row.valueName) + "]";
        line += std::string(std::max(kHelpColumn, line.size() + 2) - line.size(), ' ');
        for (char c : row.help) line += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        text += line + "\n";
    }
    text +=
        "\nThe manual is instruct.doc in the data directory, or else the installed copy.\n"
        "See pxm(1) for the keys, the files and how the printer is chosen.\n";
    return text;
}

std::string versionText() { return std::string("pxm ") + PXM_VERSION + "\n"; }

std::optional<std::string> dataDirectory(const Options& options, const char* environment) {
    if (options.dataDir) return options.dataDir;
    if (environment != nullptr && *environment != '\0') return std::string(environment);
    return std::nullopt;
}

std::string enterDataDirectory(const std::string& dir) {
    if (::chdir(dir.c_str()) == 0) return {};
    return "cannot enter the data directory " + quoted(dir) + ": " + std::strerror(errno);
}

}  // namespace app

/*
 * Checks how the destination queue is picked, first the parser that finds the default in lpoptions
 * text, then the whole choice across two environment variables and two lpoptions files. Both tests
 * walk a table of inputs and expected queues, where nullopt stands for no choice at all. The
 * second test resets the variables and rebuilds the files for each row, so rows can be added or
 * reordered freely.
 */
#include "printing/chosen_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::ScopedTempDir;

// The keyword matches in any letter case but must be a whole word, and the name ends at a blank, a
// slash or the line's end. So "Default office/two-up number-up=2" gives "office", while "Default
// /copy" has no name before the slash and gives nothing.
TEST(LpoptionsDefault, FindsTheFirstDefaultLine) {
    struct Case {
        const char* text;
        std::optional<std::string> queue;
    } const cases[] = {
        {"Default office\n", "office"},
        {"Dest draft sides=one-sided\nDefault office/two-up number-up=2\n", "office"},
        {"  default   office  media=a4\r\n", "office"},
        {"Default first\nDefault second\n", "first"},
        {"Default office", "office"},  // no line end
        {"Dest office\n", std::nullopt},
        {"DefaultOffice\nDefaults office\n", std::nullopt},
        {"Default\nDefault   \n", std::nullopt},
        {"Default /copy\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(printing::lpoptionsDefault(c.text), c.queue) << c.text;
}

// Each source of a choice, set or not, and what wins.
TEST(ChosenQueue, LpdestThenPrinterThenUserThenSystemLpoptions) {
    ScopedTempDir dir;
    const std::string home = dir.path() + "/home";
    const std::string root = dir.path() + "/etc";
    std::filesystem::create_directories(home + "/.cups");
    std::filesystem::create_directories(root);
    // Both lookups are pointed into the temporary directory, so lpoptions files on the machine
    // running the test cannot decide a row.
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv rootEnv("CUPS_SERVERROOT", root.c_str());
    ScopedEnv lpdest("LPDEST", nullptr);
    ScopedEnv printer("PRINTER", nullptr);

    // A null pointer is an unset variable or an absent file, while "" is a variable set to nothing
    // or an empty file. Neither kind makes a choice.
    struct Case {
        const char* lpdest;
        const char* printer;
        const char* userFile;    // the user's lpoptions, or none
        const char* systemFile;  // the system's lpoptions, or none
        // When false, the user's file is passed over even though it exists and names a default.
        bool readUserFile;
        std::optional<std::string> queue;
    } const cases[] = {
        {"a", "b", "Default c\n", "Default d\n", true, "a"},
        {"a/copy", nullptr, nullptr, nullptr, true, "a"},
        {nullptr, "b", "Default c\n", "Default d\n", true, "b"},
        {nullptr, "lp", "Default c\n", "Default d\n", true, "c"},  // "lp" means no choice
        {"", "", "Default c\n", "Default d\n", true, "c"},
        {nullptr, nullptr, "Default c\n", "Default d\n", false, "d"},  // root: the system's file
        {nullptr, nullptr, "Dest c\n", "Default d\n", true, "d"},
        {nullptr, nullptr, nullptr, "Default d/two\n", true, "d"},
        {nullptr, nullptr, nullptr, nullptr, true, std::nullopt},
        {nullptr, "lp", "Dest c\n", "", true, std::nullopt},
    };
    for (const auto& c : cases) {
        lpdest.set(c.lpdest);
        printer.set(c.printer);
        // A null file in a row only means that nothing is written, so leftovers must go first.
        // Otherwise the row with no source at all would still find "Default d/two" from the row
        // before and yield "d".
        std::filesystem::remove(home + "/.cups/lpoptions");
        std::filesystem::remove(root + "/lpoptions");
        if (c.userFile) testing_support::writeFile(home + "/.cups/lpoptions", c.userFile);
        if (c.systemFile) testing_support::writeFile(root + "/lpoptions", c.systemFile);
        EXPECT_EQ(printing::chosenQueue(c.readUserFile), c.queue)
            << "LPDEST=" << (c.lpdest ? c.lpdest : "(unset)")
            << " PRINTER=" << (c.printer ? c.printer : "(unset)")
            << " user=" << (c.userFile ? c.userFile : "(none)")
            << " system=" << (c.systemFile ? c.systemFile : "(none)") << " readUser=" << c.readUserFile;
    }
}

}  // namespace

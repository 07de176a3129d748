/*
 * Gives a test a directory of its own and helpers that handle files by name. Relative names follow
 * the current directory, so they land in the scratch folder while a ScopedTempDir lives. Setup
 * throws on failure; cleanup ignores errors.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

ScopedTempDir::ScopedTempDir() {
    // A writable array, as mkdtemp replaces the X's in place.
    char buffer[] = "/tmp/pxm-test-XXXXXX";
    if (!mkdtemp(buffer)) throw std::runtime_error("mkdtemp failed");
    path_ = buffer;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ignored;
    // Leaves the folder before it is deleted; the error_code form keeps the destructor from
    // throwing.
    std::filesystem::current_path(previous_, ignored);
    removeTree(path_);
}

void removeTree(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // A folder is opened up before it is listed: one of mode 0 cannot be read either.
    const auto openUp = [&](const fs::path& folder) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    };
    if (fs::is_directory(fs::symlink_status(path, ignored))) openUp(path);
    for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Runs before the increment descends into the folder. Links are skipped, as permissions()
        // would follow them out of the tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) openUp(it->path());
    }
    fs::remove_all(path, ignored);
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    // An empty file sets the failbit of `out`, yet str() still returns "".
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& name, const std::string& content) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
}

// True for a folder too.
bool fileExists(const std::string& name) { return std::filesystem::exists(name); }

}  // namespace testing_support

#pragma once
// A fresh temporary directory that is the current directory for the
// lifetime of the object; removed with its contents afterwards, read-only
// folders (a closed year's) included.
#include <string>

namespace testing_support {

class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Removes `path` and everything under it, whoever may write there: each
// folder is made writable to its owner first, as a user who is not root
// cannot remove the files of a read-only folder. Nothing is told.
void removeTree(const std::string& path);

// Whole file content, or "<missing>" when the file does not exist.
std::string readFile(const std::string& name);
void writeFile(const std::string& name, const std::string& content);
bool fileExists(const std::string& name);

}  // namespace testing_support

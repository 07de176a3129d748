#pragma once
// A fresh temporary directory that is the current directory for the
// lifetime of the object; removed with its contents afterwards.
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

// Whole file content, or "<missing>" when the file does not exist.
std::string readFile(const std::string& name);
void writeFile(const std::string& name, const std::string& content);
bool fileExists(const std::string& name);

}  // namespace testing_support

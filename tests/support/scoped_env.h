#pragma once
// Sets or clears one environment variable for the life of the object.
#include <cups/cups.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value) {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
        // libcups keeps the server it read from CUPS_SERVER until told to read it again.
        cupsSetServer(nullptr);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace testing_support

#pragma once
// SHA-256 from nettle, as lower-case hex text.
#include <nettle/sha2.h>

#include <string>
#include <string_view>

namespace core {

class Sha256 {
public:
    Sha256();
    void update(std::string_view data);
    // The digest of everything given so far, as 64 hex digits.
    std::string hex();

private:
    sha256_ctx context_;
};

std::string sha256Hex(std::string_view data);

}  // namespace core

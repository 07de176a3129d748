/*
 * Wraps nettle's incremental SHA-256: update() may be called repeatedly with pieces of the data,
 * and hex() finishes the digest and writes it as text.
 */
#include "core/history/sha256.h"

#include <cstdint>

namespace core {

Sha256::Sha256() { sha256_init(&context_); }

void Sha256::update(std::string_view data) {
    sha256_update(&context_, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
}

std::string Sha256::hex() {
    uint8_t digest[SHA256_DIGEST_SIZE];
    // This also resets the context, so a later update() begins a new hash.
    sha256_digest(&context_, sizeof digest, digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::string sha256Hex(std::string_view data) {
    Sha256 hash;
    hash.update(data);
    return hash.hex();
}

}  // namespace core

// Any byte sequence through the key decoder, split at arbitrary points.
#include <cstdint>
#include <string_view>

#include "terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte steers the run: bit 0 is the decoder's flag, the remainder by 7 sets the
    // chunk size, and bit 7 asks for a flush after each chunk. For example, 0x83 (131) gives true,
    // 1 + 5 = 6 bytes, and flushing.
    terminal::KeyDecoder decoder(data[0] & 1);
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t step = 1 + data[0] % 7;
    for (size_t at = 0; at < bytes.size(); at += step) {
        for (const toolkit::InputEvent& e : decoder.feed(bytes.substr(at, step))) {
            if (e.type != toolkit::InputEvent::Type::Key && (e.row < 0 || e.col < 0)) __builtin_trap();
            if (e.type == toolkit::InputEvent::Type::Wheel && e.notches != 1 && e.notches != -1) __builtin_trap();
        }
        if (data[0] & 0x80) decoder.flushPending();
    }
    decoder.flushPending();
    decoder.takeRefused();
    return 0;
}

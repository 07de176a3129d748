/*
 * Turns code page 437 into UTF-8 byte by byte; only the text lets printer controls through
 * unchanged, and only the name has a length limit.
 */
#include "printing/job_text.h"

#include <cstdint>

#include "core/text/cp437.h"
#include "core/text/utf8.h"

namespace printing {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

bool printerControl(uint8_t byte) {
    return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r';
}

}  // namespace

std::string utf8Text(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 8);
    for (const char c : cp437) {
        const auto byte = static_cast<uint8_t>(c);
        if (printerControl(byte)) out += c;
        else core::appendUtf8(out, core::cp437::toUnicode(byte));
    }
    return out;
}

std::string utf8Name(std::string_view cp437) {
    std::string out;
    for (const char c : cp437) {
        const std::size_t before = out.size();
        core::appendUtf8(out, core::cp437::toUnicode(static_cast<uint8_t>(c)));
        // With 254 bytes held, a three-byte glyph makes 257, so the whole glyph is taken back and
        // the name ends at 254, not inside a character.
        if (out.size() > kMaxNameBytes) {
            out.resize(before);
            break;
        }
    }
    return out;
}

}  // namespace printing

// The picture formatter and the report's fields, on any value and picture.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/numbers/numbers.h"
#include "core/numbers/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The value takes eight bytes and the separators two; whatever follows, even nothing, is the
    // picture.
    if (size < sizeof(double) + 2) return 0;
    double value;
    // Copying avoids a misaligned read and lets any bit pattern through, NaN and infinities
    // included.
    std::memcpy(&value, data, sizeof value);
    core::Separators seps{static_cast<char>(data[sizeof value]), static_cast<char>(data[sizeof value + 1])};
    std::string_view picture(reinterpret_cast<const char*>(data) + sizeof value + 2, size - sizeof value - 2);
    if (picture.size() > 64) picture = picture.substr(0, 64);
    core::formatPicture(value, picture, seps);
    core::formatPicture(value, "$###,###,##0.00", seps);
    core::reportMoneyField(value);
    core::reportPercentField(value);
    // Shifting as unsigned keeps a first byte of 0x80 or more from overflowing a signed int.
    core::plainNumber(static_cast<int32_t>(static_cast<uint32_t>(data[0]) << 24 | data[1]));
    return 0;
}

// The leading-number parse and every number-to-text form, on any bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double value = core::parseLeadingNumber(text);
    core::ParsedNumber detailed = core::parseLeadingNumberDetailed(text);
    // NaN does not equal itself, so two NaN results need their own test to count as agreement.
    if (!(detailed.value == value || (std::isnan(value) && std::isnan(detailed.value)))) std::abort();
    if (auto whole = core::toInt32(value)) {
        // Rounding to a whole number moves a value by at most a half: 2.5 may become 2 or 3, but
        // not 4.
        if (std::fabs(static_cast<double>(*whole) - value) > 0.5) std::abort();
    }
    float single = core::toSingle(value);
    std::string typed = core::typedForm(single);
    if (std::isfinite(single) && std::isfinite(value)) {
        // The typed form reads back as the same single-precision value to 7 digits.
        float back = core::toSingle(core::parseLeadingNumber(typed));
        // The error is relative, so one bound serves large and small values; zero is left out
        // because it would be the divisor.
        if (single != 0 && std::fabs((back - single) / single) > 1e-6f) std::abort();
    }
    std::string calc = core::calculatorText(value);
    double again = core::calculatorValue(calc);
    if (std::isfinite(value) && value != 0 && std::fabs((again - value) / value) > 1e-14) std::abort();
    // Raw text goes in as well; its result is not compared.
    core::calculatorValue(text);
    return 0;
}

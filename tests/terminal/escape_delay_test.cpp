/*
 * Checks that the setting is taken as milliseconds only if it is all digits and at most 60000, and
 * that otherwise the default applies.
 */
#include "terminal/escape_delay.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(EscapeDelay, MillisecondsFromTheEnvironmentOrTheDefault) {
    struct Case {
        const char* setting;
        int ms;
    };
    // The value 99999999999 exceeds a 32-bit int, so it must be refused, not wrapped.
    const Case cases[] = {
        {nullptr, kDefaultEscapeDelayMs}, {"", kDefaultEscapeDelayMs}, {"0", 0}, {"25", 25},
        {"1000", 1000}, {"60000", 60000}, {"60001", kDefaultEscapeDelayMs}, {"99999999999", kDefaultEscapeDelayMs},
        {"-5", kDefaultEscapeDelayMs}, {"+5", kDefaultEscapeDelayMs}, {" 5", kDefaultEscapeDelayMs},
        {"5 ", kDefaultEscapeDelayMs}, {"25ms", kDefaultEscapeDelayMs}, {"0x10", kDefaultEscapeDelayMs},
        {"fast", kDefaultEscapeDelayMs},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeDelayMs(c.setting), c.ms) << (c.setting ? c.setting : "unset");
}

}  // namespace
}  // namespace terminal

#pragma once
// What the expense, mileage and statistics forms share: the money and miles
// formats, the int32 range check for typed amounts and sums, and the answer
// to a number that does not fit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/numbers/number_scan.h"
#include "core/numbers/numbers.h"
#include "toolkit/desktop.h"

namespace forms {

// "$1,234.00" with the system's separators.
std::string moneyText(double dollars, core::Separators seps);

// "1,234,567" with the system's thousands separator.
std::string milesText(double miles, core::Separators seps);

// `value` when it lies in the int32 range. Sums of int32 values are formed
// in int64 and checked here, so no total ever wraps around.
std::optional<int32_t> fitInt32(int64_t value);

// Tells the user that a typed number or a total it leads to is too large.
void refuseTooLarge(toolkit::Desktop& tk);

// The typed number of an entry box (core::parseTypedNumber of its text),
// read at every key without reading the whole text again: the box tells
// how much of its start no change has touched, and the scan goes on from
// its last checkpoint within that. So typing, pasting or erasing at the
// end costs the same however much the box holds; a change further in
// reads on from the checkpoint before it.
class BoxNumber {
public:
    double read(toolkit::Control& box, core::Separators seps);

private:
    static constexpr size_t kCheckpointEvery = 1024;
    double scanned(const toolkit::Control& box, size_t unchanged, core::Separators seps);

    std::optional<core::NumberScan> scan_;
    std::vector<core::NumberScan> checkpoints_;  // the scan after each kCheckpointEvery characters
    size_t fed_ = 0;                             // characters of the box given to the scan
};

}  // namespace forms

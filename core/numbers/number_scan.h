#pragma once
// The leading-number parse of core/numbers.h as a scan that takes the text
// in pieces and can be copied where it stands: it never reads back, and
// keeps of the digits only those that can decide the double, however long
// the number grows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/numbers.h"

namespace core {

class NumberScan {
public:
    struct Rules {
        bool skipBlanks = true;  // blanks, tabs, CR and LF skipped anywhere
        bool allowRadix = true;  // &H hexadecimal, &O or & octal
        char otherPoint = '.';   // read as a point as well as "."
    };

    explicit NumberScan(Rules rules) : rules_(rules) {}

    // Goes on with `text`, up to the character that ends the number.
    void feed(std::string_view text);
    // A character has ended the number: no more text changes it.
    bool ended() const { return phase_ == Phase::Ended; }
    // The characters taken so far, the one that ended the number included.
    uint64_t taken() const { return taken_; }
    // The leading number of the text taken so far.
    ParsedNumber result() const;

private:
    enum class Phase : uint8_t { Sign, AfterSign, Radix, RadixDigits, Mantissa, ExponentSign, ExponentDigits, Ended };

    void take(char c);
    void mantissa(char c);
    double decimal() const;
    std::optional<double> exactProduct(long long power) const;

    Rules rules_;
    Phase phase_ = Phase::Sign;
    uint64_t taken_ = 0;
    bool negative_ = false;
    // &H and &O: the value so far in that base.
    bool radix_ = false;
    int base_ = 8;
    double radixValue_ = 0;
    // The mantissa: its digits counted, and the significant ones (from the
    // first that is not 0) kept as far as any can decide a double; whether
    // a digit dropped after them was not 0 is all that counts of the rest.
    bool point_ = false;
    uint64_t digits_ = 0;
    uint64_t integerDigits_ = 0;  // before the point
    uint64_t firstSignificant_ = 0;  // its place among the digits, from 1; 0: none yet
    std::string significant_;
    bool droppedNonZero_ = false;
    bool exponentNegative_ = false;
    bool exponentGiven_ = false;
    long long exponent_ = 0;
    // The last value worked out, and what it was worked out from.
    mutable double value_ = 0;
    mutable size_t valueDigits_ = SIZE_MAX;
    mutable bool valueDropped_ = false;
    mutable long long valuePower_ = 0;
};

// The rules of what the user types (parseTypedNumber).
NumberScan::Rules typedNumberRules(Separators seps);

}  // namespace core

#pragma once
// The desk calculator's state machine: digits, the decimal key, C, CE, the
// four operators with "=", and percent, evaluated strictly left to right.
// It works on the calculator's program-wide values and on the display text,
// which is the only place where the number being typed exists.
#include <cstdint>
#include <functional>
#include <string>

namespace core {

// The desk calculator's own values; only the calculator form touches them.
struct CalculatorState {
    double resultValue = 0;
    int16_t pointTyped = 0;        // -1 true, 0 false
    int16_t operandCount = 0;      // 0..2
    std::string inputKind;         // "NONE", "NUMS", "OPS", "CE"
    std::string pendingOperator;   // "", "+", "-", "*", "/", "="
    std::string decimalSeparator;  // "." or ","
};

class CalcEngine {
public:
    // `divideByZero` tells the user that a division by zero was refused; it
    // runs while the display still shows the divisor.
    CalcEngine(CalculatorState& state, std::function<void()> divideByZero);

    // The full display text; the form fits it into its readout.
    const std::string& display() const { return display_; }

    // Each load of the form: the entry state starts afresh, the result keeps
    // its value. `decimalSeparator` is "." or ",".
    void load(std::string decimalSeparator);

    void digit(int k);      // 0..9
    void decimal();
    void clearEntry();      // CE
    void clearAll();        // C
    void operate(int index);  // 0 "+", 1 "-", 2 "*", 3 "/", 4 "="
    void percent();

    // A key's character code: runs the key's action; false for a key the
    // calculator does not know (nothing changes).
    bool key(int code);

private:
    double displayValue() const;
    std::string text(double value) const;
    // A value beyond the double range (or NaN) shows "Overflow" and leaves
    // the calculator as after C, with the result unchanged, so it never
    // holds infinity or NaN.
    void overflow();

    CalculatorState& s_;
    std::function<void()> divideByZero_;
    std::string display_ = "0";
};

}  // namespace core

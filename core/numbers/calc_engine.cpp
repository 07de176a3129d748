/*
 * Turns key presses into calculator steps. key() maps a character code to an action; digits and
 * the point build up the display text, and operate() reads that text back as a number, folds it
 * into the stored result and writes the result out again. The input kind, shared through the
 * state, decides whether the next digit extends the display or starts it afresh.
 */
#include "core/numbers/calc_engine.h"

#include <cmath>

#include "core/numbers/number_text.h"
#include "core/numbers/numbers.h"

namespace core {
namespace {

// The order matches the index that operate() takes and key() passes.
constexpr const char* kOperators[] = {"+", "-", "*", "/", "="};

// Replaces the first `from` in `text` by `to`.
std::string swapFirst(std::string text, char from, char to) {
    if (auto pos = text.find(from); pos != std::string::npos) text[pos] = to;
    return text;
}

}  // namespace

CalcEngine::CalcEngine(CalculatorState& state, std::function<void()> divideByZero)
    : s_(state), divideByZero_(std::move(divideByZero)) {}

void CalcEngine::load(std::string decimalSeparator) {
    s_.pointTyped = 0;
    s_.operandCount = 0;
    s_.inputKind = "NONE";
    s_.pendingOperator = "";
    s_.decimalSeparator = std::move(decimalSeparator);
}

// calculatorValue() reads only "." as the point, so a decimal comma is swapped first. The text
// "Overflow" has no leading digits and reads as 0.
double CalcEngine::displayValue() const {
    const std::string plain = s_.decimalSeparator == "," ? swapFirst(display_, ',', '.') : display_;
    return calculatorValue(plain);
}

std::string CalcEngine::text(double value) const {
    const std::string plain = calculatorText(value);
    return s_.decimalSeparator == "," ? swapFirst(plain, '.', ',') : plain;
}

// clearAll() comes first because it sets the display to "0", which the message then replaces.
void CalcEngine::overflow() {
    clearAll();
    display_ = "Overflow";
}

void CalcEngine::digit(int k) {
    if (s_.inputKind != "NUMS") {
        display_.clear();
        s_.pointTyped = 0;
    }
    display_ += static_cast<char>('0' + k);
    s_.inputKind = "NUMS";
}

// As the first key of a number it gives "0" and the separator; a second point in the same number
// changes nothing.
void CalcEngine::decimal() {
    if (s_.inputKind != "NUMS") {
        display_ = "0" + s_.decimalSeparator;
    } else if (s_.pointTyped == 0) {
        display_ += s_.decimalSeparator;
    }
    s_.pointTyped = -1;
    s_.inputKind = "NUMS";
}

// The operand count and pending operator survive, so 5 + 3 CE 4 = gives 9.
void CalcEngine::clearEntry() {
    display_ = "0";
    s_.pointTyped = 0;
    s_.inputKind = "CE";
}

void CalcEngine::clearAll() {
    display_ = "0";
    s_.pointTyped = 0;
    s_.operandCount = 0;
    s_.inputKind = "NONE";
    s_.pendingOperator = "";
}

void CalcEngine::operate(int index) {
    // Only a freshly typed number counts as an operand, so pressing + and then * just replaces the
    // pending operator.
    if (s_.inputKind == "NUMS") ++s_.operandCount;
    const double x = displayValue();
    if (s_.operandCount == 1) {
        if (!std::isfinite(x)) return overflow();
        s_.resultValue = x;
    } else if (s_.operandCount == 2) {
        if (!std::isfinite(x)) return overflow();
        double result = s_.resultValue;
        const std::string& op = s_.pendingOperator;
        if (op == "+") result += x;
        else if (op == "-") result -= x;
        else if (op == "*") result *= x;
        else if (op == "/") {
            if (x == 0) divideByZero_();
            else result /= x;
        } else if (op == "=") result = x;
        if (!std::isfinite(result)) return overflow();
        s_.resultValue = result;
        display_ = text(result);
        // The result becomes the first operand of the next step: 2 + 3 * 4 = goes through 5 to 20.
        s_.operandCount = 1;
    }
    s_.inputKind = "OPS";
    s_.pendingOperator = kOperators[index];
}

// Takes the shown number as a percentage of the stored result: 200 + 10 % shows 20. The input kind
// stays, so "=" then adds it and gives 220.
void CalcEngine::percent() {
    const double value = displayValue() * s_.resultValue / 100;
    if (!std::isfinite(value)) return overflow();
    display_ = text(value);
}

bool CalcEngine::key(int code) {
    if (code >= '0' && code <= '9') {
        digit(code - '0');
        return true;
    }
    switch (code) {
        case 8: clearEntry(); return true;
        case 13: operate(4); return true;
        case 27: clearAll(); return true;
        case '%': percent(); return true;
        case '*': operate(2); return true;
        case '+': operate(0); return true;
        case '-': operate(1); return true;
        case ',':
        case '.': decimal(); return true;
        case '/': operate(3); return true;
        case '=': operate(4); return true;
        default: return false;
    }
}

}  // namespace core

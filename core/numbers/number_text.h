#pragma once
// The two compact text forms of numbers: the data files' typed form and the
// calculator's display.
#include <string>

namespace core {

// Single-precision value in the typed form of the data files: 7 significant
// digits, no zero before the point, E+07 style beyond. Infinity and NaN
// give "Overflow".
std::string typedForm(float value);

// Calculator display text: 15 significant digits, "D" exponent beyond;
// "Overflow" for infinity and NaN.
std::string calculatorText(double value);

}  // namespace core

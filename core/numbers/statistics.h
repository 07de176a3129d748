#pragma once
// The statistics' figures as the program works them out, in single
// precision: the year-to-date total miles and the business share.
#include <cstdint>

namespace core {

// A sum of two int32 values as single precision holds it.
float singleSum(int32_t a, int32_t b);

// Business share of the year's miles in percent, in single precision; 0
// when there are no business miles or no positive total to divide by.
float businessPercent(int32_t businessMiles, float ytdTotal);

}  // namespace core

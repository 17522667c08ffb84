// Number conversions every subsystem shares: rounding, the numeric value of typed text, and the
// number items of the data files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mp {

// Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4), clamped to the signed 32-bit
// range so that no conversion can wrap.
int32_t RoundHalfEven(double value);

// The decimal number at the start of a typed text: leading blanks skipped, an optional sign, digits
// with an optional fraction. A text that does not start with a number has the value 0.
double NumericValue(std::string_view text);

// A number item of a data file: " 650 " for 650, "-5 " for -5.
std::string NumberItem(int64_t value);

// Decimal digits with a leading blank for values of zero or more ("-" for negative): " 53".
std::string SignedDecimal(int64_t value);

// The number of characters of the plain decimal text of value ("-12" has 3).
int DecimalLength(int64_t value);

// Saturating sum of two balances.
int32_t AddClamped(int64_t a, int64_t b);

}  // namespace mp

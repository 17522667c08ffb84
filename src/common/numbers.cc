// Number conversions shared by every subsystem.
#include "common/numbers.h"

#include <cmath>
#include <limits>

namespace mp {

namespace {
constexpr double kMin = std::numeric_limits<int32_t>::min();
constexpr double kMax = std::numeric_limits<int32_t>::max();
}  // namespace

int32_t RoundHalfEven(double value) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
  // The limits are compared as doubles, which hold both exactly, because casting a double outside
  // the int32_t range is undefined.
  if (r <= kMin) return std::numeric_limits<int32_t>::min();
  if (r >= kMax) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

double NumericValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  // Tells a real zero from no digits at all: "-" and "." give 0 through this flag, while ".5"
  // counts as a number.
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    any = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    // Each fraction digit weighs a tenth of the one before: "12.34" is 12 + 3 * 0.1 + 4 * 0.01.
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i] - '0') * scale;
      scale /= 10;
      any = true;
      ++i;
    }
  }
  if (!any) return 0;
  return negative ? -value : value;
}

std::string SignedDecimal(int64_t value) {
  // A negative value brings its own "-" from to_string, so only zero and above need the blank.
  std::string text = value < 0 ? "" : " ";
  text += std::to_string(value);
  return text;
}

std::string NumberItem(int64_t value) { return SignedDecimal(value) + " "; }

int DecimalLength(int64_t value) { return static_cast<int>(std::to_string(value).size()); }

int32_t AddClamped(int64_t a, int64_t b) {
  // Summed in 64 bits, so two 32-bit balances cannot overflow before the clamp: 2147483647 + 1
  // stays 2147483647.
  int64_t s = a + b;
  if (s > static_cast<int64_t>(kMax)) return std::numeric_limits<int32_t>::max();
  if (s < static_cast<int64_t>(kMin)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

}  // namespace mp

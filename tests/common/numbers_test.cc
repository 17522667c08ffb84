// Rounding, the numeric value of typed text and the number items of the data files.
#include "common/numbers.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

// Tables of inputs and results pin down how numbers are rounded, parsed, written as items and
// added. Results beyond int32_t stop at its nearest limit, as 3e10 does at 2147483647.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, int32_t> cases[] = {
      {250.5, 250},
      {251.5, 252},
      {-2.5, -2},
      {0.5, 0},
      {1.5, 2},
      {2.4999, 2},
      {999999999 * static_cast<double>(0.8f), 800000011},
      {3e10, 2147483647},
      {-3e10, -2147483647 - 1},
  };
  for (auto [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
}

TEST(NumericValue, TakesTheNumberAtTheStart) {
  // Blanks before the sign are skipped, but one after it ends the number, so " - 3" gives 0.
  const std::pair<const char*, double> cases[] = {
      {"123", 123},   {"  42abc", 42}, {"-5", -5}, {"+7", 7}, {"ABC", 0},  {"", 0},
      {"12.5", 12.5}, {"5A", 5},       {"-", 0},   {"$", 0},  {" - 3", 0},
  };
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(NumericValue(in), out) << in;
}

TEST(NumberItem, BlankOrMinusDigitsBlank) {
  // The first character is the sign's place; NumberItem also ends with a blank, SignedDecimal does
  // not.
  EXPECT_EQ(NumberItem(650), " 650 ");
  EXPECT_EQ(NumberItem(0), " 0 ");
  EXPECT_EQ(NumberItem(-5), "-5 ");
  EXPECT_EQ(SignedDecimal(53), " 53");
}

TEST(AddClamped, NeverWraps) {
  // The true sum, 2147484000, is 353 over the limit.
  EXPECT_EQ(AddClamped(2147483000, 1000), 2147483647);
  EXPECT_EQ(AddClamped(-2147483000, -1000), -2147483647 - 1);
  EXPECT_EQ(AddClamped(5, -7), -2);
}

}  // namespace
}  // namespace mp

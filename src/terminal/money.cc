// Dollar amounts in their 14-column field.
#include "terminal/money.h"

#include <cstdlib>

#include "terminal/output.h"

namespace mp {

// Groups a dollar amount's digits with commas and prints it right-aligned by blanking the field,
// then stepping back.
std::string GroupedAmount(int32_t amount) {
  // Widened first, because the lowest int32_t has no positive counterpart.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(amount)));
  std::string out;
  // Seven digits leave a first group of one.
  size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out += digits.substr(0, first);
  for (size_t i = first; i < digits.size(); i += 3) {
    out += ',';
    out += digits.substr(i, 3);
  }
  return amount < 0 ? "-" + out : out;
}

void PrintMoney(Terminal& t, int32_t amount) {
  std::string text = GroupedAmount(amount);
  int row = CursorRow(t);
  PrintBoth(t, std::string(14, ' '), ";");
  // From just past the blanks, "-1,234" steps back 6.
  MoveCursor(t, row, CursorColumn(t) - static_cast<int>(text.size()));
  PrintBoth(t, text, ";");
  PrintBoth(t, "", "");
}

}  // namespace mp

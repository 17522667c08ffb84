// Money amounts: grouping and placement in the 14-column field.
#include "terminal/money.h"

#include <gtest/gtest.h>

#include "support/fake_line.h"
#include "terminal/output.h"

namespace mp {
namespace {

// Parks the cursor at row 20, column 14, prints an amount on a fresh fake terminal, and checks the
// caller's bytes, the local row and the final cursor.
TEST(PrintMoney, RightAlignsTheGroupedAmountInFourteenColumns) {
  struct Case {
    int32_t amount;
    std::string shown;
  };
  const Case cases[] = {
      {500, "500"},
      {1000, "1,000"},
      {7059052, "7,059,052"},
      {1000000000, "1,000,000,000"},
      {0, "0"},
      {-1234, "-1,234"},
      {-123, "-123"},
      {-30961, "-30,961"},
      {2147483647, "2,147,483,647"},
      {-2147483647 - 1, "-2,147,483,648"},
  };
  for (const auto& c : cases) {
    test::FakeTerminal f;
    MoveCursor(f.term, 20, 14);
    f.ClearSent();
    PrintMoney(f.term, c.amount);
    // "1,000" is 5 long, so it starts at 28 - 5 = 23 and ends in column 27, the field's last.
    int start = 14 + 14 - static_cast<int>(c.shown.size());
    EXPECT_EQ(f.Sent(),
              std::string(14, ' ') + "\x1b[20;" + std::to_string(start) + "H" + c.shown + "\r\n");
    // Offset 13 is column 14, so this slice is exactly the blanked field.
    EXPECT_EQ(RowText(LocalGrid(f.term), 20).substr(13, 14),
              std::string(14 - c.shown.size(), ' ') + c.shown);
    EXPECT_EQ(LocalGrid(f.term).row, 21);
    EXPECT_EQ(LocalGrid(f.term).col, 1);
  }
}

}  // namespace
}  // namespace mp

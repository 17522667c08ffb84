// The cursor-position report: found at the end of what arrived, whatever stood before it.
#include "screen/cursor_report.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

TEST(ReportAtEnd, Table) {
  const struct {
    std::string_view bytes;
    int row, column;  // 0: no report
  } cases[] = {
      {"\x1b[1;2R", 1, 2}, {"\x1b[24;3R", 24, 3},    {"typed\x1b[5;80R", 5, 80},
      {"\x1b[1;2", 0, 0},  {"\x1b[1;2Rx", 0, 0},     {"[1;2R", 0, 0},
      {"\x1b[;2R", 0, 0},  {"\x1b[1;R", 0, 0},       {"\x1b[1;2;3R", 0, 0},
      {"\x1b[0;2R", 0, 0}, {"\x1b[1;123456R", 0, 0}, {"R", 0, 0},
      {"", 0, 0},          {"\x1b[?1;2R", 0, 0},
  };
  for (const auto& c : cases) {
    std::optional<CursorReport> r = ReportAtEnd(c.bytes);
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    if (c.row == 0) {
      EXPECT_FALSE(r.has_value());
    } else {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->row, c.row);
      EXPECT_EQ(r->column, c.column);
    }
  }
}

}  // namespace
}  // namespace mp

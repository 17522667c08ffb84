// Text from files made fit for a caller's screen.
#include "common/text.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

TEST(ShownText, OnlyPrintableCp437WithinItsWidth) {
  struct Case {
    std::string text;
    size_t width;
    std::string shown;
  };
  const Case cases[] = {
      {"ALICE", 32, "ALICE"},
      {"\x1b[2J\x1b[31mEVIL\a", 32, "[2J[31mEVIL"},
      {std::string("A\0B\x7f"
                   "C\r\n",
                   7),
       32, "ABC"},
      {"\xb0\xdb\xfa\xff", 32, "\xb0\xdb\xfa\xff"},  // CP437 glyphs above 127 are shown
      {std::string(60, 'N'), 32, std::string(32, 'N')},
      {"\x01\x02" + std::string(40, 'x'), 10,
       std::string(10, 'x')},  // the width counts what is shown
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text, c.width), c.shown) << c.text;
}

}  // namespace
}  // namespace mp

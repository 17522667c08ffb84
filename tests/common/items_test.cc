// The item reader of the data files and line lookup.
#include "common/items.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

// Literal texts with mixed separators go through ItemReader, where every read moves one shared
// position on, so the expectations depend on their order. NthLine instead takes the whole text and
// a line number counted from 1.
TEST(ItemReader, ItemsEndAtCommasAndLineEndsWithLeadingBlanksSkipped) {
  ItemReader r("  JOHN SMITH\r\n 650 \r\nA,B\nlast");
  EXPECT_EQ(r.NextText(), "JOHN SMITH");
  EXPECT_EQ(r.NextNumber(), 650);
  EXPECT_EQ(r.NextText(), "A");
  EXPECT_EQ(r.NextText(), "B");
  EXPECT_EQ(r.NextText(), "last");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.NextText(), std::nullopt);
}

TEST(ItemReader, NumbersAreSignedAndJunkReadsAsZero) {
  ItemReader r("-120 \r\nxyz\r\n99999999999\r\n");
  EXPECT_EQ(r.NextNumber(), -120);
  EXPECT_EQ(r.NextNumber(), 0);
  // 99999999999 is beyond int32_t and stops at its maximum.
  EXPECT_EQ(r.NextNumber(), 2147483647);
  EXPECT_TRUE(r.AtEnd());
}

TEST(NthLine, CrLfAndBareLfReadAlike) {
  bool found;
  EXPECT_EQ(NthLine("a\r\nb\r\nc\r\n", 2, &found), "b");
  EXPECT_TRUE(found);
  EXPECT_EQ(NthLine("a\nb\nc", 3, &found), "c");
  EXPECT_TRUE(found);
  EXPECT_EQ(NthLine("a\r\nb\r\n", 3, &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(NthLine("a\r\n\r\nc", 2, &found), "");
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace mp

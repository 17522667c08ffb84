// The modern-terminal layer: every clear is followed by a home, also when the clear is split
// across writes; CP437 leaves as UTF-8; DEL arrives as BS and every other byte as sent.
#include "terminal/port/modern_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_line.h"

namespace mp {
namespace {

using test::FakeLine;

struct Wrapped {
  Wrapped() {
    auto inner = std::make_unique<FakeLine>();
    fake = inner.get();
    line = MakeModernLine(std::move(inner));
  }
  FakeLine* fake;
  std::unique_ptr<Line> line;
};

TEST(ModernLine, EveryClearHomesWhateverTheWrites) {
  struct Row {
    std::vector<std::string> writes;
    std::string sent;
  };
  const Row rows[] = {
      {{"\x1b[2J"}, "\x1b[2J\x1b[H"},
      {{"\x1b[0m\x1b[2JA\x1b[2J"}, "\x1b[0m\x1b[2J\x1b[HA\x1b[2J\x1b[H"},
      {{"\x1b[", "2", "J"}, "\x1b[2J\x1b[H"},           // split at every byte boundary
      {{"\x1b\x1b[2J"}, "\x1b\x1b[2J\x1b[H"},           // a stray ESC before the clear
      {{"\x1b[2K\x1b[1J\x1b[J"}, "\x1b[2K\x1b[1J\x1b[J"}, // other erases stay as they are
      {{"\x1b[2", "K"}, "\x1b[2K"},
      {{"\xc9\xcd\x1b[2J\xbb"}, "\u2554\u2550\x1b[2J\x1b[H\u2557"},  // CP437 as UTF-8 around it
  };
  for (const Row& r : rows) {
    Wrapped w;
    for (const std::string& s : r.writes) ASSERT_TRUE(w.line->Write(s));
    EXPECT_EQ(w.fake->sent, r.sent) << testing::PrintToString(r.writes);
  }
}

TEST(ModernLine, DelArrivesAsBackspaceAndNothingElseChanges) {
  Wrapped w;
  w.fake->ready = std::string("DA\x7fVE\x08\x1b[A\xc4\r", 11);
  char buf[32];
  size_t n = w.line->ReadAvailable(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), std::string("DA\x08VE\x08\x1b[A\xc4\r", 11));
}

}  // namespace
}  // namespace mp

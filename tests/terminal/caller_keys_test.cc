// The caller's keys over a port on a fake line: one whole key at a time, the bytes after it left
// in the buffer, a cut sequence held until its rest comes or 0.3 s pass, a flush that keeps it.
#include "terminal/caller_keys.h"

#include <gtest/gtest.h>

#include "port/local_keyboard.h"
#include "support/fake_line.h"
#include "terminal/terminal_parts.h"

namespace mp {
namespace {

const std::string kIgnored(2, '\0');

struct Rig {
  test::FakeTerminal f;
  KeyStream keys{KeySource::Caller};
  void Arrive(const std::string& bytes) { f.line->ready += bytes; }
  std::optional<std::string> Next() { return NextCallerKey(Parts(f.term).port, keys, f.clock); }
  void Later(int64_t ms) { f.clock.monotonicMs += ms; }
};

TEST(CallerKeys, OneKeyAtATimeTheRestStaysInTheBuffer) {
  Rig r;
  r.Arrive("\x1b[A\rMORE");
  EXPECT_EQ(r.Next(), std::string({'\0', 72}));
  EXPECT_EQ(r.Next(), "\r");
  EXPECT_EQ(CharsWaiting(Parts(r.f.term).port), 4u);
  EXPECT_EQ(TakeCallerKeys(Parts(r.f.term).port, r.keys, r.f.clock),
            (std::vector<std::string>{"M", "O", "R", "E"}));
  EXPECT_EQ(r.Next(), std::nullopt);
}

TEST(CallerKeys, ALoneEscIsTheEscKeyAfterTheWait) {
  Rig r;
  r.Arrive("\x1b");
  EXPECT_EQ(r.Next(), std::nullopt);
  ASSERT_TRUE(CallerKeyDeadline(r.keys).has_value());
  EXPECT_EQ(*CallerKeyDeadline(r.keys), r.f.clock.monotonicMs + kEscapeWaitMs);
  r.Later(kEscapeWaitMs - 1);
  EXPECT_FALSE(CallerKeyWaiting(Parts(r.f.term).port, r.keys, r.f.clock));
  EXPECT_EQ(r.Next(), std::nullopt);
  r.Later(1);
  EXPECT_TRUE(CallerKeyWaiting(Parts(r.f.term).port, r.keys, r.f.clock));
  EXPECT_EQ(r.Next(), "\x1b");
  EXPECT_FALSE(CallerKeyDeadline(r.keys).has_value());
}

TEST(CallerKeys, EachByteRestartsTheWaitAndAnOverdueSequenceIsOver) {
  Rig r;
  r.Arrive("\x1b");
  EXPECT_EQ(r.Next(), std::nullopt);
  r.Later(kEscapeWaitMs - 10);
  r.Arrive("[1;");
  EXPECT_EQ(r.Next(), std::nullopt);
  r.Later(kEscapeWaitMs - 10);
  r.Arrive("5A");  // still in time: 0.3 s since the last byte, not since the ESC
  EXPECT_EQ(r.Next(), std::string({'\0', 72}));
  r.Arrive("\x1b[");
  EXPECT_EQ(r.Next(), std::nullopt);
  r.Later(kEscapeWaitMs);
  EXPECT_EQ(r.Next(), kIgnored);
  r.Arrive("A");  // too late to belong to the sequence: a letter typed after it
  EXPECT_EQ(r.Next(), "A");
}

TEST(CallerKeys, FlushDropsTypeAheadButKeepsASequenceComingIn) {
  Rig r;
  r.Arrive("abc\x1b[");
  FlushCallerKeys(Parts(r.f.term).port, r.keys, r.f.clock);
  EXPECT_EQ(CharsWaiting(Parts(r.f.term).port), 0u);
  r.Arrive("Ax");
  EXPECT_EQ(r.Next(), std::string({'\0', 72}));
  EXPECT_EQ(r.Next(), "x");
}

}  // namespace
}  // namespace mp

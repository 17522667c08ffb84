// The caller's time limit at the terminal: when the warnings come and go, what they leave on the
// caller's screen, the end of the time, and the sysop's changes, on a clock the test moves.
#include "console/time_warnings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "console/sysop_chat.h"
#include "support/caller_screen.h"
#include "support/fake_line.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"

namespace mp {
namespace {

constexpr int64_t kSecond = 1000;

// A line on which time passes by a step at every wait, the caller's keys arrive at set moments,
// and every write is stamped with the moment it was made. Its descriptor is always readable, so a
// wait never sleeps in real time: the test's clock is the only one that moves.
class TimedLine : public test::FakeLine {
 public:
  TimedLine() {
    if (::pipe(pipe_) == 0) (void)!::write(pipe_[1], "x", 1);
  }
  ~TimedLine() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  int PollFd() const override { return pipe_[0]; }
  struct Key {
    int64_t atMs;
    std::string bytes;
  };
  struct Write {
    int64_t atMs;
    std::string bytes;
  };
  void OnWait() override {
    clock->monotonicMs += stepMs;
    while (!keys.empty() && keys.front().atMs <= clock->monotonicMs) {
      ready += keys.front().bytes;
      keys.erase(keys.begin());
    }
  }
  bool Write(std::string_view bytes) override {
    writes.push_back({clock->monotonicMs, std::string(bytes)});
    return FakeLine::Write(bytes);
  }
  // When the first write holding `needle` was made; -1 when none.
  int64_t WhenSent(const std::string& needle) const {
    for (const auto& w : writes)
      if (w.bytes.find(needle) != std::string::npos) return w.atMs;
    return -1;
  }

  int64_t stepMs = 100;
  std::vector<Key> keys;
  std::vector<struct Write> writes;

 private:
  int pipe_[2] = {-1, -1};
};

struct TimedTerminal : test::FakeTerminal {
  TimedTerminal() {
    auto l = std::make_unique<TimedLine>();
    timed = l.get();
    timed->clock = &clock;
    Parts(term).port.UseLine(std::move(l), {}, 1);
    line = timed;
    SetTrapPolicy(term, test::EveryTrapCounts());
    SetIdleInterval(term, 3600 * kSecond);  // the time limit, not the caller's idleness, ends these
  }
  TimedLine* timed;
};

// The bytes that draw the bottom row again from the grid (before the writer's colour and cursor).
const std::string kRowBack = "\x1b[25;1H\x1b[0m\x1b[K";

// A menu-like screen with something on the bottom row, and the field's row and colour set.
void DrawScreen(Terminal& t) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  MoveCursor(t, 25, 1);
  SetColor(t, 10, 1);
  PrintBoth(t, "BOTTOM ROW TEXT", ";");
  MoveCursor(t, 2, 39);
  SetColor(t, 7, 0);
}

TEST(TimeLimit, AWarningComesAtItsMinuteAndGoesAfterFiveSeconds) {
  TimedTerminal f;
  SetTimeLimit(f.term, 6 * 60);  // six minutes from the door's start: the warning at one minute
  DrawScreen(f.term);
  f.timed->keys = {{70 * kSecond, "a"}};
  EXPECT_EQ(ReadCallerLine(f.term, 1), "A");
  const std::string warning = TimeWarningText(5);
  EXPECT_EQ(warning, "*** Only 5 minutes left on the BBS ***");
  const int64_t shown = f.timed->WhenSent(warning);
  const int64_t back = f.timed->WhenSent(kRowBack);
  EXPECT_GE(shown, 60 * kSecond);
  EXPECT_LE(shown, 60 * kSecond + 200);
  EXPECT_GE(back, shown + kWarningShownMs);
  EXPECT_LE(back, shown + kWarningShownMs + 200);
  // The caller's screen: the bottom row as it was, the field's echo where it belongs.
  test::CallerScreen c;
  c.Feed(f.Sent());
  EXPECT_EQ(c.RowText(25), "BOTTOM ROW TEXT");
  EXPECT_EQ(c.Fg(25, 1), 10);
  EXPECT_EQ(c.Bg(25, 1), 1);
  EXPECT_EQ(c.Text(2, 40, 1), "A");
  // The sysop's mirror had the warning for as long, and has the row back as it was.
  EXPECT_EQ(RowText(LocalGrid(f.term), 25).substr(0, 16), "BOTTOM ROW TEXT ");
  EXPECT_EQ(LocalGrid(f.term).At(25, 1).attr, MakeAttr(10, 1));
}

TEST(TimeLimit, TheNextKeyPutsTheRowBackBeforeItIsEchoed) {
  TimedTerminal f;
  SetTimeLimit(f.term, 6 * 60);
  DrawScreen(f.term);
  f.timed->keys = {{62 * kSecond, "b"}};
  EXPECT_EQ(ReadCallerLine(f.term, 1), "B");
  const std::string sent = f.Sent();
  const size_t warning = sent.find(TimeWarningText(5));
  const size_t back = sent.find(kRowBack, warning);
  const size_t echo = sent.find("B ", back);
  ASSERT_NE(warning, std::string::npos);
  ASSERT_NE(back, std::string::npos);
  ASSERT_NE(echo, std::string::npos);
  EXPECT_GE(f.timed->WhenSent(kRowBack), 62 * kSecond);  // at the key, not five seconds on
  EXPECT_LE(f.timed->WhenSent(kRowBack), 62 * kSecond + 100);
  // While the warning stood, the caller's cursor was back in the field.
  test::CallerScreen c;
  c.Feed(sent.substr(0, back));
  EXPECT_EQ(c.Text(25, 5, 4), "Only");
  EXPECT_EQ(c.CursorRow(), 2);
  EXPECT_EQ(c.CursorCol(), 40);
}

TEST(TimeLimit, WarningsAtFiveThreeTwoAndOneAndOnceAtOnceWhenLess) {
  struct Case {
    int64_t limitSeconds;
    std::vector<int> minutesWarned;  // in the order shown
  };
  const Case cases[] = {
      {10 * 60, {5, 3, 2, 1}},
      {4 * 60, {4, 3, 2, 1}},  // less than five: one warning at once, then the rest
      {150, {3, 2, 1}},        // 2.5 minutes left shows as 3, the first threshold passed being 3
      {30, {1}},
  };
  for (const Case& c : cases) {
    TimedTerminal f;
    f.timed->stepMs = kSecond;
    SetTimeLimit(f.term, c.limitSeconds);
    DrawScreen(f.term);
    EXPECT_THROW(ReadCallerLine(f.term, 1), TrapFired) << c.limitSeconds;
    std::vector<int> warned;
    for (const auto& w : f.timed->writes)
      for (int m = 1; m <= 5; ++m)
        if (w.bytes.find(TimeWarningText(m)) != std::string::npos) warned.push_back(m);
    EXPECT_EQ(warned, c.minutesWarned) << c.limitSeconds;
  }
}

TEST(TimeLimit, TheEndInterruptsAWaitAsTimeUp) {
  TimedTerminal f;
  SetTimeLimit(f.term, 90);
  DrawScreen(f.term);
  try {
    ReadCallerLine(f.term, 1);
    FAIL() << "the wait went on past the limit";
  } catch (const TrapFired& fired) {
    EXPECT_EQ(fired.kind, TrapKind::TimeLimit);
  }
  EXPECT_GE(f.clock.monotonicMs, 90 * kSecond);
  EXPECT_LE(f.clock.monotonicMs, 90 * kSecond + 200);
}

TEST(TimeLimit, ALimitThatDoesNotCountNeitherWarnsNorEnds) {
  TimedTerminal f;
  SetTrapPolicy(f.term, DefaultTrapPolicy());  // outside a visit
  SetTimeLimit(f.term, 30);
  DrawScreen(f.term);
  f.timed->keys = {{120 * kSecond, "c"}};
  EXPECT_EQ(ReadCallerLine(f.term, 1), "C");
  EXPECT_EQ(f.Sent().find("left on the BBS"), std::string::npos);
}

TEST(TimeLimit, TheSysopsUpAndDownKeys) {
  TimedTerminal f;
  LocalKeyboard& k = Parts(f.term).keyboard;
  EXPECT_EQ(TimeLeftSeconds(f.term), std::nullopt);
  k.Take("\x1b[A");  // more time than no limit is still no limit
  EXPECT_EQ(TimeLeftSeconds(f.term), std::nullopt);
  k.Take("\x1b[B");  // taking time from no limit sets five minutes
  EXPECT_EQ(TimeLeftSeconds(f.term), 5 * 60);
  k.Take("\x1b[A\x1b[A");
  EXPECT_EQ(TimeLeftSeconds(f.term), 15 * 60);
  f.clock.monotonicMs += 60 * kSecond;
  k.Take("\x1bOB\x1b[B\x1b[B\x1b[B");  // taking more than is left leaves none
  EXPECT_EQ(TimeLeftSeconds(f.term), 0);
  EXPECT_FALSE(k.KeyWaiting());  // none of them reached the keyboard's readers
}

TEST(TimeLimit, AMinuteOfTheTestAid) {
  TimedTerminal f;
  SetMinuteLength(f.term, 2 * kSecond);
  SetTimeLimit(f.term, 120);  // two minutes of the limit: four real seconds
  EXPECT_EQ(TimeLeftSeconds(f.term), 120);
  f.clock.monotonicMs += kSecond;
  EXPECT_EQ(TimeLeftSeconds(f.term), 90);
  Parts(f.term).keyboard.Take("\x1b[A");
  EXPECT_EQ(TimeLeftSeconds(f.term), 390);
}

TEST(TimeLimit, AChatStopsTheClockAndTheIdleCountdown) {
  TimedTerminal f;
  f.timed->stepMs = 60 * kSecond;  // a minute passes at every wait
  SetTimeLimit(f.term, 10 * 60);
  DrawScreen(f.term);
  ArmInactivity(f.term);
  const int64_t idleDeadline = *Parts(f.term).inactivityDeadline;
  // The sysop types in the chat and ends it with Esc (a lone ESC, taken once its wait is over).
  Parts(f.term).keyboard.Take("hi\x1b");
  const int64_t chatted = RunSysopChat(f.term);
  EXPECT_GE(chatted, 60 * kSecond);
  EXPECT_EQ(*Parts(f.term).inactivityDeadline, idleDeadline + chatted);
  EXPECT_EQ(TimeLeftSeconds(f.term), 10 * 60);
  EXPECT_NE(f.Sent().find("Chat with the sysop"), std::string::npos);
  EXPECT_EQ(RowText(LocalGrid(f.term), 25).substr(0, 15),
            "BOTTOM ROW TEXT");  // the grid is back
}

}  // namespace
}  // namespace mp

// The sysop's status line: what it says about the caller, the line and the time.
#include "console/status_line.h"

#include <gtest/gtest.h>

#include "console/sysop_keys.h"
#include "support/fake_line.h"

namespace mp {
namespace {

// Both tests set up a fake terminal, hand a VisitState to ShowCallerOnStatusLine and compare what
// StatusLineText then returns. The text joins the visit's name and cash with the terminal's port
// and time limit. It also depends on the clock, which the second test moves to see the key list go
// away.
TEST(StatusLine, TellsWhoPlaysOnWhichLineWithHowMuchTimeAndMoney) {
  struct Case {
    const char* label;
    VisitMode mode;
    LineChoice choice;
    int portNumber;
    std::optional<int64_t> limitSeconds;
    std::string text;
  };
  LineChoice fd;
  fd.kind = LineChoice::Kind::Fd;
  fd.fd = 3;
  LineChoice telnet = fd;
  telnet.telnet = true;
  LineChoice device;
  device.kind = LineChoice::Kind::Device;
  device.device = "/dev/ttyUSB0";
  // Time left is rounded up to whole minutes: 61 seconds show as 2, 59 as 1. With an empty choice
  // a remote visit is named after its port number, less one, so 2 gives /dev/ttyS1, while a local
  // visit shows LOCAL.
  const Case cases[] = {
      {"a local visit, no limit",
       VisitMode::Local,
       {},
       0,
       std::nullopt,
       " BOB | LOCAL | no limit | $12,345 | F1 keys"},
      {"a socket, 30 minutes", VisitMode::Remote, fd, 1, 30 * 60,
       " BOB | fd:3 | 30 min left | $12,345 | F1 keys"},
      {"telnet, 61 seconds round up", VisitMode::Remote, telnet, 1, 61,
       " BOB | fd:3 telnet | 2 min left | $12,345 | F1 keys"},
      {"a serial device", VisitMode::Remote, device, 1, 59,
       " BOB | /dev/ttyUSB0 | 1 min left | $12,345 | F1 keys"},
      {"the default port digit 2",
       VisitMode::Remote,
       {},
       2,
       std::nullopt,
       " BOB | /dev/ttyS1 | no limit | $12,345 | F1 keys"},
  };
  for (const Case& c : cases) {
    test::FakeTerminal f;
    VisitState v;
    v.playerName = "BOB";
    v.playerCash = 12345;
    v.visitMode = c.mode;
    Port& port = Parts(f.term).port;
    // The port's own line is taken out and put straight back, so only the choice and the port
    // number change.
    port.UseLine(port.TakeLine(), c.choice, c.portNumber);
    SetTimeLimit(f.term, c.limitSeconds);
    ShowCallerOnStatusLine(f.term, &v);
    EXPECT_EQ(StatusLineText(f.term), c.text) << c.label;
  }
}

TEST(StatusLine, F1ListsTheKeysForAWhile) {
  test::FakeTerminal f;
  VisitState v;
  ShowCallerOnStatusLine(f.term, &v);
  const std::string usual = " - | /dev/ttyS0 | no limit | $0 | F1 keys";  // no name yet
  EXPECT_EQ(StatusLineText(f.term), usual);
  Parts(f.term).keyboard.Take("\x1bOP");
  EXPECT_EQ(StatusLineText(f.term),
            " Alt-H hang up  Up +5 min  Down -5 min  Alt-C chat (Esc ends)  F1 keys");
  // Moved by exactly the display time, the clock shows that the list is already gone at that
  // moment, not one millisecond later.
  f.clock.monotonicMs += kKeyListShownMs;
  EXPECT_EQ(StatusLineText(f.term), usual);
  // F1 was used up by the console and must not reach the keyboard's readers.
  EXPECT_FALSE(Parts(f.term).keyboard.KeyWaiting());
}

}  // namespace
}  // namespace mp

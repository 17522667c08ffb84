// The auto profile's probe over a scripted line: what it sends, how it reads the answer, what the
// line becomes, and that the answer's bytes are gone.
#include "terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include "support/fake_line.h"
#include "support/prompts.h"

namespace mp {
namespace {

using test::kProbe;
using test::kUnprobe;

// The fake terminal's line opened again for a profile and a port digit.
void OpenFor(test::FakeTerminal& f, TerminalProfile profile, int number) {
  LineChoice choice;
  choice.profile = profile;
  Port& port = Parts(f.term).port;
  port.UseLine(port.TakeLine(), choice, number);
}

TEST(TerminalProbe, TheAnswerChoosesTheProfile) {
  const struct {
    const char* name;
    std::vector<std::string> answer;  // one entry per wait
    TerminalProfile found;
    std::string left;  // what stays for the notice
  } cases[] = {
      {"UTF-8: one column on", {"\x1b[3;2R"}, TerminalProfile::Modern, ""},
      {"CP437: a column per byte", {"\x1b[3;3R"}, TerminalProfile::Bbs, ""},
      {"no answer", {}, TerminalProfile::Bbs, ""},
      {"an answer cut in three reads", {"\x1b[", "12;", "2R"}, TerminalProfile::Modern, ""},
      {"typing before the answer is dropped, after it kept",
       {"xy", "\x1b[1;2R\r"},
       TerminalProfile::Modern,
       "\r"},
      {"an odd column is no UTF-8", {"\x1b[1;1R"}, TerminalProfile::Bbs, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeTerminal f;
    OpenFor(f, TerminalProfile::Auto, 1);
    for (const std::string& a : c.answer) f.line->incoming.push_back(a);
    EXPECT_EQ(SettleTerminalProfile(Parts(f.term).port, f.clock), c.found);
    EXPECT_EQ(Parts(f.term).port.Choice().profile, c.found);
    EXPECT_EQ(f.Sent(), kProbe + kUnprobe);
    std::string left;
    while (CharsWaiting(Parts(f.term).port) > 0) left += ReadChar(Parts(f.term).port);
    EXPECT_EQ(left, c.left);
    // What the door writes from now on: UTF-8 and a homing erase on a modern terminal, the very
    // bytes on a BBS one.
    f.ClearSent();
    SendString(Parts(f.term).port, "\x1b[2J\xc9");
    FlushOutput(Parts(f.term).port);
    EXPECT_EQ(f.Sent(), c.found == TerminalProfile::Modern ? "\x1b[2J\x1b[H\u2554" : "\x1b[2J\xc9");
  }
}

TEST(TerminalProbe, AGivenProfileOrNoLineIsNotAsked) {
  for (TerminalProfile p : {TerminalProfile::Bbs, TerminalProfile::Modern}) {
    test::FakeTerminal f;
    OpenFor(f, p, 1);
    EXPECT_EQ(SettleTerminalProfile(Parts(f.term).port, f.clock), std::nullopt);
    EXPECT_EQ(f.Sent(), "");
  }
  test::FakeTerminal f;
  OpenFor(f, TerminalProfile::Auto, 0);
  EXPECT_EQ(SettleTerminalProfile(Parts(f.term).port, f.clock), std::nullopt);
  EXPECT_EQ(f.Sent(), "");
}

}  // namespace
}  // namespace mp

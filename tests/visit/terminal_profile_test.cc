// The terminal profiles over the real binary. auto: the door asks a caller's terminal (libvterm,
// as an xterm decoding UTF-8 or as a CP437 BBS terminal, answering or silent) before the notice;
// the profile it picks, that the question leaves nothing on the caller's screen, the notice's
// bytes after it. modern: DEL erases, and every screen, on an xterm that erases without homing,
// looks as it does on a BBS terminal under bbs.
#include <gtest/gtest.h>

#include <string>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/prompts.h"

namespace mp::test {
namespace {

const std::string kNoticeLast = "Press [Q] to Quit, or [ENTER] to Play...";
const std::string kNoticeBytes =
    "\x1b[0m\x1b[37m\x1b[40m\x1b[2J"
    "NOTICE!!  MOONPURSE REQUIRES PLAYER TO HAVE ANSI.SYS DRIVER INSTALLED!\r\n"
    "If you don't, please press [Q] now to Quit!\r\n"
    "\r\n"
    "(If you DO have ANSI installed, the next line will be blinking red)  \r\n"
    "\x1b[0m\x1b[5m\x1b[31m\x1b[40m\r\n"
    "Press [Q] to Quit, or [ENTER] to Play..."
    "\x1b[0m\x1b[32m\x1b[40m";

// The notice as a modern terminal gets it: its text is ASCII, so only the home after the erase
// tells it apart.
// The modern form: each erase homes, each attribute reset names grey on black.
std::string ModernNotice() {
  std::string n = kNoticeBytes;
  n.insert(n.find("\x1b[2J") + 4, "\x1b[H");
  for (size_t at = 0; (at = n.find("\x1b[0m", at)) != std::string::npos; at += 4)
    n.replace(at, 4, "\x1b[0;37;40m");
  return n;
}

std::string Rows(const CallerScreen& s) {
  std::string rows;
  for (int r = 1; r <= 25; ++r) rows += s.RowText(r) + "\n";
  return rows;
}

// A caller's terminal on the door's line: it shows what the door sends and, when it answers,
// sends back what the terminal says (the cursor-position report).
struct Terminal {
  Terminal(Emulation e, bool answers) : door(dir), screen(e), answers(answers) {}
  void Start(const std::vector<std::string>& args) {
    DoorOptions o;
    o.args = args;
    o.console = true;
    door.Start(o);
  }
  // Feeds the screen up to byte `upTo` of what the door sent, answering as it goes.
  void Show(size_t upTo) {
    if (upTo <= fed) return;
    screen.Feed(std::string_view(door.received).substr(fed, upTo - fed));
    fed = upTo;
    std::string replies = screen.TakeReplies();
    if (answers && !replies.empty()) door.Send(replies);
  }
  bool WaitFor(const std::string& text, size_t from) {
    return door.WaitFor([&] {
      Show(door.received.size());
      return door.received.find(text, from) != std::string::npos;
    });
  }
  std::string Console() const {
    CallerScreen s(Emulation::Xterm);
    s.Feed(door.console);
    return Rows(s);
  }

  DataDir dir;
  DoorProcess door;
  CallerScreen screen;
  bool answers;
  size_t fed = 0;
};

TEST(AutoProfile, TheTerminalsAnswerChoosesAndLeavesNoMark) {
  const struct {
    const char* name;
    Emulation emulation;
    bool answers;
    const char* note;
    bool modern;
  } cases[] = {
      {"a UTF-8 terminal", Emulation::Xterm, true, "Caller's terminal: modern", true},
      {"a CP437 terminal", Emulation::BbsTerminal, true, "Caller's terminal: bbs", false},
      {"a terminal that does not answer", Emulation::BbsTerminal, false, "Caller's terminal: bbs",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal t(c.emulation, c.answers);
    t.screen.Feed("Trying 127.0.0.1...\r\nConnected to the BBS.\r\n");  // what telnet printed
    t.Start({"--terminal", "auto", "1"});
    ASSERT_TRUE(t.door.WaitForText(kProbe)) << t.door.received;
    ASSERT_EQ(t.door.received.find(kProbe), 0u);
    t.Show(kProbe.size());
    ASSERT_TRUE(t.door.WaitForText(kNoticeLast)) << t.door.received;

    // The question and its erase: the row it was asked on is blank again, the cursor at its start.
    ASSERT_EQ(t.door.received.substr(kProbe.size(), kUnprobe.size()), kUnprobe);
    const size_t afterProbe = kProbe.size() + kUnprobe.size();
    t.Show(afterProbe);
    EXPECT_EQ(t.screen.RowText(1), "Trying 127.0.0.1...");
    EXPECT_EQ(t.screen.RowText(2), "Connected to the BBS.");
    EXPECT_EQ(t.screen.RowText(3), "");
    EXPECT_EQ(t.screen.CursorRow(), 3);
    EXPECT_EQ(t.screen.CursorCol(), 1);

    // Then the notice, byte for byte in the profile's form, from the top of the screen.
    const std::string notice = c.modern ? ModernNotice() : kNoticeBytes;
    EXPECT_EQ(t.door.received.substr(afterProbe, notice.size()), notice);
    t.Show(t.door.received.size());
    EXPECT_EQ(t.screen.RowText(1),
              "NOTICE!!  MOONPURSE REQUIRES PLAYER TO HAVE ANSI.SYS DRIVER INSTALLED!");
    EXPECT_EQ(t.screen.RowText(6), kNoticeLast);

    ASSERT_TRUE(t.door.WaitFor([&] { return t.Console().find(c.note) != std::string::npos; }))
        << t.Console();
    t.door.Send("q");
    EXPECT_EQ(t.door.WaitExit(), 0);
  }
}

// One visit to the menu and the goodbye, with the name typed as `keys`.
struct Visit {
  std::string name;    // as saved in SCORES.DAT
  std::string screen;  // the menu as the caller's terminal shows it
  std::string pages;   // the two information pages (menu 8)
  std::string goodbye;
};

Visit PlayToTheMenu(Emulation emulation, const std::vector<std::string>& args,
                    const std::string& keys) {
  Terminal t(emulation, false);
  t.screen.Feed("Connected.\r\n");
  t.Start(args);
  Visit v;
  EXPECT_TRUE(t.WaitFor(kNoticeLast, 0)) << t.door.received;
  t.door.Send("\r");
  EXPECT_TRUE(t.WaitFor(kNamePrompt, 0));
  EXPECT_TRUE(t.WaitFor("_ ", t.door.received.find(kNamePrompt)));
  t.door.Send(keys);
  EXPECT_TRUE(t.WaitFor(kMenuPrompt, 0));
  t.door.WaitFor([] { return false; }, 200);
  t.Show(t.door.received.size());
  v.screen = Rows(t.screen);
  for (int page = 0; page < 2; ++page) {
    const size_t mark = t.door.received.size();
    t.door.Send(page == 0 ? "8" : "\r");
    EXPECT_TRUE(t.WaitFor("Press [ENTER] to continue...", mark));
    EXPECT_TRUE(t.WaitFor("_ ", t.door.received.find("Press [ENTER] to continue...", mark)));
    v.pages += Rows(t.screen);
  }
  const size_t mark = t.door.received.size();
  t.door.Send("\r");
  EXPECT_TRUE(t.WaitFor(kMenuPrompt, mark));
  EXPECT_TRUE(t.WaitFor("_ ", t.door.received.find(kMenuPrompt, mark)));
  t.door.Send("7");
  EXPECT_EQ(t.door.WaitExit(), 0);
  t.Show(t.door.received.size());
  v.goodbye = Rows(t.screen);
  const std::string scores = t.dir.Read("SCORES.DAT");
  v.name = scores.substr(0, scores.find('\r'));
  return v;
}

TEST(ModernProfile, DelErasesAndEveryScreenLooksAsOnABbsTerminal) {
  const std::string withDel =
      "davx\x7f"
      "e\r";
  const Visit bbs = PlayToTheMenu(Emulation::BbsTerminal, {"1"},
                                  "davx\b"
                                  "e\r");
  const Visit modern = PlayToTheMenu(Emulation::Xterm, {"--terminal", "modern", "1"}, withDel);
  EXPECT_EQ(bbs.name, "DAVE");
  EXPECT_EQ(modern.name, "DAVE");
  // A BBS terminal's Backspace sends BS; DEL is no key there and stays ignored.
  EXPECT_EQ(PlayToTheMenu(Emulation::BbsTerminal, {"1"}, withDel).name, "DAVXE");
  EXPECT_EQ(modern.screen, bbs.screen);
  EXPECT_EQ(modern.pages, bbs.pages);
  EXPECT_NE(bbs.pages.find("Press [ENTER] to continue..."), std::string::npos);
  EXPECT_EQ(modern.goodbye, bbs.goodbye);
  EXPECT_NE(modern.screen.find("\u2550"), std::string::npos);  // the menu's double frame
  // --utf8 is the same profile.
  EXPECT_EQ(PlayToTheMenu(Emulation::Xterm, {"--utf8", "1"}, withDel).screen, bbs.screen);
}

// Without the home the door adds, an xterm shows the board where the erase left the cursor: the
// comparison above would fail. Checked here so that the emulator cannot hide the fault.
TEST(ModernProfile, AnXtermErasesWithoutHoming) {
  CallerScreen xterm(Emulation::Xterm);
  xterm.Feed("one\r\ntwo\x1b[2Jthree");
  EXPECT_EQ(xterm.RowText(1), "");
  EXPECT_EQ(xterm.RowText(2), "   three");
  CallerScreen bbs(Emulation::BbsTerminal);
  bbs.Feed("one\r\ntwo\x1b[2Jthree");
  EXPECT_EQ(bbs.RowText(1), "three");
}

}  // namespace
}  // namespace mp::test

namespace mp::test {
namespace {

// A name with a letter beyond ASCII from a UTF-8 caller: taken as its CP437 byte, upper-cased by
// CP437's own pair (é to É), saved so, and shown as É to the caller, at the console and in the
// scores' JSON (it used to play as MILE).
TEST(ModernProfile, EmileKeepsHisAccent) {
  DataDir dir;
  DoorProcess door(dir);
  DoorOptions o;
  o.args = {"--terminal", "modern", "1"};
  o.console = true;
  door.Start(o);
  ASSERT_TRUE(door.WaitForText("Press [Q] to Quit, or [ENTER] to Play..."));
  door.Send("\r");
  ASSERT_TRUE(door.WaitForText("ENTER YOUR NAME OR HANDLE:  "));
  ASSERT_TRUE(door.WaitForText("_ ", 5000, door.received.find("HANDLE:")));
  door.Send("\xc3\xa9mile\r");
  ASSERT_TRUE(door.WaitForText("Enter the number of your choice:")) << door.received;
  door.Send("7");
  ASSERT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 12), "\x90MILE\r\n 500 ");
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, \xc3\x89MILE,!"), std::string::npos);
  CallerScreen console(Emulation::Xterm);  // the sysop's terminal takes UTF-8
  console.Feed(door.console);
  EXPECT_EQ(console.RowText(1), "THANKS FOR PLAYING, \xc3\x89MILE,!");
  CommandResult json = RunDoorCommand(dir, {"--scores", "--json"});
  EXPECT_NE(json.output.find("\"\xc3\x89MILE\""), std::string::npos) << json.output;
}

}  // namespace
}  // namespace mp::test

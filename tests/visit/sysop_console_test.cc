// The sysop at the console of a real visit: the caller's time limit with its warnings and its end,
// the sysop's own keys, the status line and the chat, with the caller on a socket and the sysop's
// keyboard on a pty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/prompts.h"
#include "support/remote_caller.h"

namespace mp::test {
namespace {

// A DOOR.SYS of 52 lines: the name on line 10, seconds left on 18, minutes left on 19.
std::string DoorSys(const std::string& name, const std::string& seconds,
                    const std::string& minutes) {
  std::string out;
  for (int n = 1; n <= 52; ++n) {
    std::string line = "X";
    if (n == 10) line = name;
    if (n == 18) line = seconds;
    if (n == 19) line = minutes;
    out += line + "\r\n";
  }
  return out;
}

// A remote caller whose BBS wrote a DOOR.SYS: ENTER at the notice and the menu follows.
struct DropFileCaller : RemoteCaller {
  explicit DropFileCaller(const std::string& doorSys, DoorOptions o = {})
      : RemoteCaller(std::move(o)) {
    dir.Write("DOOR.SYS", doorSys);
    options.args = {dir.path() + "DOOR.SYS", "1"};
  }
  bool ToMenu() {
    if (!ReachNotice()) return false;
    door.Send("\r");
    return door.WaitForText(kMenuPrompt);
  }
};

// The caller's screen after the first `bytes` bytes the caller received.
std::unique_ptr<CallerScreen> ScreenOf(const std::string& received,
                                       size_t bytes = std::string::npos) {
  auto s = std::make_unique<CallerScreen>();
  s->Feed(received.substr(0, bytes));
  return s;
}

// One row of the caller's screen as it looks: each cell's character and background, and the
// foreground of those that are not blank.
std::string RowCells(const CallerScreen& s, int row) {
  std::string out;
  for (int c = 1; c <= 80; ++c) {
    const uint32_t cp = s.CodepointAt(row, c);
    out += std::to_string(cp) + "/" + std::to_string(s.Bg(row, c));
    if (cp != 0x20) out += "/" + std::to_string(s.Fg(row, c));
    out += " ";
  }
  return out;
}

TEST(TimeLimitVisit, AWarningStandsOverTheBottomRowUntilTheNextKey) {
  DoorOptions o;
  o.env = {{"MOONPURSE_MINUTE_SECONDS", "2"}};
  o.console = true;
  // 5 minutes 20 seconds: the five-minute warning 2/3 s after the start, the end 10.7 s after it.
  DropFileCaller c(DoorSys("Bob", "320", "0"), o);
  ASSERT_TRUE(c.ToMenu()) << c.door.received;
  const std::string warning = "*** Only 5 minutes left on the BBS ***";
  ASSERT_TRUE(c.door.WaitForText(warning, 5000)) << c.door.received;
  const size_t warned = c.door.received.rfind('\a', c.door.received.find(warning));
  const auto before = ScreenOf(c.door.received, warned);
  const auto during = ScreenOf(c.door.received);
  EXPECT_EQ(during->RowText(25), warning);
  EXPECT_EQ(during->CursorRow(), before->CursorRow());  // the caller's cursor stays in the field
  EXPECT_EQ(during->CursorCol(), before->CursorCol());
  EXPECT_TRUE(c.door.WaitForConsole(warning));  // the sysop's mirror shows it too
  // An invalid key: the row comes back first, then the menu rings and asks again.
  const size_t mark = c.door.received.size();
  c.door.Send("x");
  ASSERT_TRUE(c.door.WaitForText(kMenuPrompt, 5000, mark));
  const auto after = ScreenOf(c.door.received);
  EXPECT_EQ(RowCells(*after, 25), RowCells(*before, 25));
  // Cell for cell as if the warning had never been there.
  EXPECT_EQ(after->Picture(),
            ScreenOf(c.door.received.substr(0, warned) + c.door.received.substr(mark))->Picture());
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
}

// The end of an input field's drawing: its slots, then the cursor back on the first slot.
std::string FieldAt(int row, int column, int width) {
  std::string slots;
  for (int i = 0; i < width; ++i) slots += "_ ";
  return slots + "\x1b[" + std::to_string(row) + ";" + std::to_string(column + 1) + "H";
}

// Sends keys once the door shows what comes first, then waits for what it shows next.
bool Key(DoorProcess& door, const std::string& keys, const std::string& next) {
  const size_t mark = door.received.size();
  door.Send(keys);
  return door.WaitForText(next, 5000, mark);
}

TEST(TimeLimitVisit, ALocalPlayerSeesAndHearsTheWarningAtTheConsole) {
  DoorOptions o;
  o.env = {{"MOONPURSE_MINUTE_SECONDS", "2"}};
  o.console = true;
  DropFileCaller c(DoorSys("Bob", "320", "0"), o);
  ASSERT_TRUE(c.ReachNotice());
  const size_t mark = c.door.console.size();
  c.door.SendConsole("\r");  // answered at the console: a local visit
  ASSERT_TRUE(c.door.WaitForConsole("*** Only 5 minutes left on the BBS ***")) << c.door.console;
  EXPECT_NE(c.door.console.find('\a', mark), std::string::npos);
  c.door.SendConsole("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 500 \r\n");
}

TEST(TimeLimitVisit, TheEndOfTheTimeSavesTheBalanceAndSaysWhy) {
  DoorOptions o;
  o.console = true;
  o.env = {{"MOONPURSE_TIME", "03-09-2024 12:34:56.78"}};  // the first rolls are 3 2 1, 3 2 1
  DropFileCaller c(DoorSys("Bob", "junk", "30"), o);       // line 18 no number: line 19, 30 minutes
  c.dir.Write("SCORES.DAT", "BOB\r\n 9000 \r\nANN\r\n 100 \r\n");
  ASSERT_TRUE(c.ToMenu()) << c.door.received;
  // A Lucky Dice roll loses 400; then the sysop takes all the time left, at the game's prompt.
  const std::string command = FieldAt(3, 25, 1);
  ASSERT_TRUE(Key(c.door, "2", command));
  ASSERT_TRUE(Key(c.door, "n", FieldAt(2, 31, 1)));
  ASSERT_TRUE(Key(c.door, "5", command));
  ASSERT_TRUE(Key(c.door, "b", FieldAt(2, 33, 4)));
  ASSERT_TRUE(Key(c.door, "400\r", command));
  ASSERT_TRUE(Key(c.door, "\r", "YOU LOST $400"));
  ASSERT_TRUE(c.door.WaitForText(command, 5000, c.door.received.find("YOU LOST $400")));
  c.door.SendConsole("\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B");
  ASSERT_EQ(c.door.WaitExit(), 0);
  const std::string& r = c.door.received;
  const size_t clear = r.rfind("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_EQ(r.substr(clear + 4), "Your time on the BBS has run out." + kNul + "\r\n" +
                                     "Now returning to your favorite BBS....please wait......" +
                                     kNul);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 25), "BOB\r\n 8600 \r\nANN\r\n 100 \r\n");
}

TEST(TimeLimitVisit, ANewCallersBalanceIsSavedWhenTheTimeRunsOut) {
  DoorOptions o;
  o.env = {{"MOONPURSE_MINUTE_SECONDS", "1"}};
  DropFileCaller c(DoorSys("Bob", "120", "30"), o);  // 120 seconds: two seconds
  ASSERT_TRUE(c.ReachNotice()) << c.door.received;
  c.door.Send("\r");
  ASSERT_EQ(c.door.WaitExit(5000), 0);
  const size_t clear = c.door.received.rfind("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_EQ(c.door.received.substr(clear + 4, 33), "Your time on the BBS has run out.");
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 500 \r\n");
}

// The time counts from the door's start: a caller who leaves the notice unanswered is told at
// the notice that his time has run out (nothing was loaded, nothing is saved), instead of the
// notice waiting its 150 seconds with no time counted.
TEST(TimeLimitVisit, TheLimitEndsTheVisitAtTheNotice) {
  DoorOptions o;
  o.env = {{"MOONPURSE_MINUTE_SECONDS", "1"}};
  DropFileCaller c(DoorSys("Bob", "45", "30"), o);  // 45 seconds: three quarters of a second
  ASSERT_TRUE(c.ReachNotice()) << c.door.received;
  ASSERT_EQ(c.door.WaitExit(5000), 0);
  const size_t clear = c.door.received.rfind("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_EQ(c.door.received.substr(clear + 4, 33), "Your time on the BBS has run out.");
  EXPECT_EQ(c.door.received.find("ENTER YOUR NAME"), std::string::npos);
  EXPECT_FALSE(c.dir.Exists("SCORES.DAT"));
}

TEST(SysopKeys, AltHEndsAGameAsAHangUpAndSavesTheBalance) {
  DoorOptions o;
  o.console = true;
  RemoteCaller c(o);
  c.dir.Write("SCORES.DAT", "BOB\r\n 9000 \r\n");
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  ASSERT_TRUE(c.Answer(kMenuPrompt, "2"));
  ASSERT_TRUE(c.door.WaitForText("_ ", 5000, c.mark));  // Lucky Dice waits for its command
  c.door.SendConsole("\x1bh");
  ASSERT_EQ(c.door.WaitExit(2000), 0);
  EXPECT_NE(c.door.console.find("Loss of Carrier has been detected."), std::string::npos);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 13), "BOB\r\n 9000 \r\n");
  EXPECT_EQ(c.dir.Read("SCORES.DAT").size(), 13u + 49 * 7) << "the file was not saved";
}

TEST(SysopKeys, UpAndDownChangeTheTimeOnTheStatusLine) {
  DoorOptions o;
  o.console = true;
  o.consoleRows = 26;
  DropFileCaller c(DoorSys("Bob", "", "30"), o);
  ASSERT_TRUE(c.ToMenu()) << c.door.received;
  ASSERT_TRUE(c.door.WaitForConsole(" BOB | fd:3 | 30 min left | $500 | F1 keys"))
      << c.door.console;
  c.door.SendConsole("\x1b[A");
  EXPECT_TRUE(c.door.WaitForConsole("| 35 min left |")) << c.door.console;
  c.door.SendConsole("\x1b[B\x1b[B");
  EXPECT_TRUE(c.door.WaitForConsole("| 25 min left |")) << c.door.console;
  c.door.SendConsole("\x1bOP");
  EXPECT_TRUE(c.door.WaitForConsole("Alt-H hang up  Up +5 min  Down -5 min  Alt-C chat"))
      << c.door.console;
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 500 \r\n");
  // The caller never saw any of it.
  EXPECT_EQ(c.door.received.find("min left"), std::string::npos);
  EXPECT_EQ(c.door.received.find("F1 keys"), std::string::npos);
}

TEST(SysopKeys, DownSetsALimitWhereThereWasNone) {
  DoorOptions o;
  o.console = true;
  o.consoleRows = 30;
  RemoteCaller c(o);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  ASSERT_TRUE(c.door.WaitForConsole(" BOB | fd:3 | no limit | $500 | F1 keys")) << c.door.console;
  c.door.SendConsole("\x1b[B");
  EXPECT_TRUE(c.door.WaitForConsole(" BOB | fd:3 | 5 min left | $500 | F1 keys")) << c.door.console;
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
}

TEST(SysopKeys, ASmallerTerminalHasNoStatusLine) {
  DoorOptions o;
  o.console = true;  // 80 x 25
  DropFileCaller c(DoorSys("Bob", "", "30"), o);
  ASSERT_TRUE(c.ToMenu()) << c.door.received;
  ASSERT_TRUE(c.door.WaitForConsole("Enter the number of your choice:"));
  c.door.SendConsole("\x1b[A\x1bOP");
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.door.console.find("min left"), std::string::npos);
  EXPECT_EQ(c.door.console.find("\x1b[26;"), std::string::npos);
  EXPECT_EQ(c.door.console.find("Alt-H"), std::string::npos);
}

TEST(SysopKeys, ATerminalMadeTallerGetsTheStatusLine) {
  DoorOptions o;
  o.console = true;  // 80 x 25
  RemoteCaller c(o);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  c.door.ResizeConsole(30);
  c.door.SendConsole("\x1b[B");  // the next present finds the new size
  EXPECT_TRUE(c.door.WaitForConsole(" BOB | fd:3 | 5 min left | $500 | F1 keys")) << c.door.console;
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
}

TEST(SysopKeys, NoSysopKeyReachesAField) {
  struct Case {
    const char* label;
    bool localVisit;
  };
  for (const Case& k : {Case{"remote", false}, Case{"local", true}}) {
    DoorOptions o;
    o.console = true;
    o.consoleRows = 26;
    RemoteCaller c(o);
    ASSERT_TRUE(c.ReachNotice());
    // The sysop's keys at the notice do not answer it; at the name prompt they type nothing.
    c.door.SendConsole("\x1b[A\x1bOP");
    if (k.localVisit) {
      c.door.SendConsole("\r");
    } else {
      c.door.Send("\r");
    }
    ASSERT_TRUE(c.door.WaitForText("ENTER YOUR NAME OR HANDLE:  ")) << k.label;
    ASSERT_TRUE(c.door.WaitForConsole("_ _ _ _ _")) << k.label;
    c.door.SendConsole("a\x1b[B\x1bOP\x1b[A");
    c.door.SendConsole("m\x1b[A\x1b[B");
    if (k.localVisit) {
      c.door.SendConsole("y\r");
    } else {
      ASSERT_TRUE(c.door.WaitForText("M " + kNul));  // the sysop's keys are in before the caller's
      c.door.Send("y\r");
    }
    ASSERT_TRUE(c.door.WaitForConsole("Enter the number of your choice:")) << k.label;
    if (k.localVisit) {
      c.door.SendConsole("7");
    } else {
      c.door.Send("7");
    }
    ASSERT_EQ(c.door.WaitExit(), 0) << k.label;
    EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "AMY\r\n 500 \r\n") << k.label;
  }
}

TEST(SysopChat, ARoundTripLeavesBothScreensAsTheyWere) {
  DoorOptions o;
  o.console = true;
  o.consoleRows = 26;
  o.env = {{"MOONPURSE_IDLE_SECONDS", "2"}};
  RemoteCaller c(o);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  ASSERT_TRUE(c.door.WaitForConsole("F1 keys"));
  const std::string before = ScreenOf(c.door.received)->Picture();
  const size_t chatFrom = c.door.received.size();
  c.door.SendConsole(
      "\x1b"
      "c");
  ASSERT_TRUE(c.door.WaitForText("Chat with the sysop", 5000, chatFrom))
      << c.door.received.substr(chatFrom);
  c.door.Send("hi sysopz\b");  // the caller's Backspace takes the z back
  ASSERT_TRUE(c.door.WaitForText("z\b \b", 5000, chatFrom));
  c.door.SendConsole("hello \x7f\x7f\x7f\x7flp!\r");
  ASSERT_TRUE(c.door.WaitForText("!", 5000, chatFrom));
  const auto chat = ScreenOf(c.door.received);
  EXPECT_EQ(chat->RowText(1), "Chat with the sysop");
  EXPECT_EQ(chat->Bg(1, 1), 1);  // the title on blue, the rest of the screen on black
  EXPECT_EQ(chat->Bg(1, 40), 0);
  EXPECT_EQ(chat->Bg(3, 1), 0);
  // Each speaker on lines of his own, named; the sysop's four Backspaces took "llo " back.
  EXPECT_EQ(chat->RowText(3), "CALLER: hi sysop");
  EXPECT_EQ(chat->RowText(4), "SYSOP: help!");
  EXPECT_EQ(chat->Fg(3, 9), 11);  // the caller's colour
  EXPECT_EQ(chat->Fg(4, 8), 14);  // the sysop's
  EXPECT_EQ(chat->CursorRow(), 5);
  // A chat longer than the caller's idle time-out: the countdown stood still meanwhile.
  ::usleep(2500 * 1000);
  const size_t endFrom = c.door.received.size();
  c.door.SendConsole("\x1b");  // Esc alone ends it (once no sequence follows)
  ASSERT_TRUE(c.door.WaitForText(kMenuPrompt, 5000, endFrom)) << c.door.received.substr(endFrom);
  ASSERT_TRUE(c.door.WaitFor([&] { return ScreenOf(c.door.received)->Picture() == before; }, 2000));
  EXPECT_EQ(ScreenOf(c.door.received)->Picture(), before);
  EXPECT_EQ(c.door.received.find("inactivity"), std::string::npos);
  // The game goes on where it was.
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 500 \r\n");
}

// The caller at the menu, and the sysop's Alt-C once his own screen shows it with its field (as
// a sysop answers what he sees); chatFrom is where the caller's bytes of the chat begin.
bool OpenChatAtTheMenu(RemoteCaller& c, size_t& chatFrom) {
  if (!c.ReachMenu() || !c.door.WaitForConsole("\x1b[2;40H")) return false;
  chatFrom = c.door.received.size();
  c.door.SendConsole(
      "\x1b"
      "c");
  return c.door.WaitForText("Chat with the sysop", 5000, chatFrom);
}

// Each side's Backspace erases its own text only: the sysop's, with the caller's text on the
// line, erases nothing of it.
TEST(SysopChat, ABackspaceErasesOnlyItsOwnSidesText) {
  DoorOptions o;
  o.console = true;
  RemoteCaller c(o);
  size_t chatFrom = 0;
  ASSERT_TRUE(OpenChatAtTheMenu(c, chatFrom)) << c.door.received;
  c.door.Send("abc");
  ASSERT_TRUE(c.door.WaitForText("abc", 5000, chatFrom));
  c.door.SendConsole("\x7f\x7f");  // the sysop has typed nothing on this line
  c.door.Send("d");
  ASSERT_TRUE(c.door.WaitForText("d", 5000, c.door.received.find("abc", chatFrom)));
  EXPECT_EQ(ScreenOf(c.door.received)->RowText(3), "CALLER: abcd");
  c.door.SendConsole(
      "\x1b"
      "c");
  ASSERT_TRUE(c.door.WaitForText(kMenuPrompt, 5000, chatFrom + 1));
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
}

TEST(SysopChat, WordsWrapBeforeTheLastColumn) {
  DoorOptions o;
  o.console = true;
  RemoteCaller c(o);
  size_t chatFrom = 0;
  ASSERT_TRUE(OpenChatAtTheMenu(c, chatFrom)) << c.door.received;
  std::string words;
  for (int i = 0; i < 9; ++i) words += "abcdefgh ";  // 81 columns: the ninth word does not fit
  c.door.Send(words + "end");
  ASSERT_TRUE(c.door.WaitForText("end", 5000, chatFrom));
  const auto chat = ScreenOf(c.door.received);
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += "abcdefgh ";
  eight.pop_back();
  EXPECT_EQ(chat->RowText(3), "CALLER: " + eight);
  EXPECT_EQ(chat->RowText(4), "abcdefgh end");
  c.door.SendConsole(
      "\x1b"
      "c");  // Alt-C ends it too
  ASSERT_TRUE(c.door.WaitForText(kMenuPrompt, 5000, chatFrom + 1));
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
}

}  // namespace
}  // namespace mp::test

namespace mp::test {
namespace {

// ENTER at the notice, from either side, draws nothing on the sysop's screen (its CP437 glyph, a
// note, stood after the notice); the caller's terminal gets the CR as ever.
TEST(SysopKeys, EnterAtTheNoticeDrawsNoNote) {
  for (bool local : {false, true}) {
    SCOPED_TRACE(local ? "local" : "remote");
    DoorOptions o;
    o.console = true;
    RemoteCaller c(o);
    ASSERT_TRUE(c.ReachNotice());
    if (local)
      c.door.SendConsole("\r");
    else
      c.door.Send("\r");
    ASSERT_TRUE(c.door.WaitForConsole("_ _ _ _ _")) << c.door.console;
    EXPECT_EQ(c.door.console.find("\xe2\x99\xaa"), std::string::npos);  // U+266A, the note
    if (!local) {
      EXPECT_TRUE(c.door.WaitForText("Play...\x1b[0m\x1b[32m\x1b[40m\r"));
    }
  }
}

// Backspace at the console's name field: a Linux terminal sends DEL for it, which erases like the
// PC's BS (only Ctrl-H did), on the screen and in the name saved.
TEST(SysopKeys, DelErasesAtTheConsolesNameField) {
  DoorOptions o;
  o.console = true;
  RemoteCaller c(o);
  ASSERT_TRUE(c.ReachNotice());
  c.door.SendConsole("\r");  // a local visit
  ASSERT_TRUE(c.door.WaitForConsole("_ _ _ _ _"));
  c.door.SendConsole("bobx\x7f\r");
  ASSERT_TRUE(c.door.WaitForConsole("Enter the number of your choice:")) << c.door.console;
  c.door.SendConsole("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_NE(c.door.console.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 500 \r\n");
}

}  // namespace
}  // namespace mp::test

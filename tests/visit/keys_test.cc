// Cursor and function keys over the real binary, from the caller's line and from the sysop's
// keyboard: at the ANSI notice, at the name prompt, at a pause, at a Hangman guess and at a Lucky
// Dice bet they type nothing, whether a key's bytes come in one read, cut over several reads or
// among letters; a lone ESC is ignored once 0.3 s have passed without the rest of a sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/prompts.h"

namespace mp::test {
namespace {

const std::string kNamePrompt =
    "ENTER YOUR NAME OR HANDLE:";  // the console draws no trailing blanks
const std::string kLetterPrompt = "Enter a command, or guess a letter :";

// Keys as xterm, PuTTY, SyncTERM and the Linux console send them. Up, Down and F3 are the keys
// whose PC scan codes are the letters H, P and "=".
const std::vector<std::string> kArrowsAndFKeys = {
    "\x1b[A",   "\x1b[B",   "\x1b[C",    "\x1b[D",  "\x1bOA",  "\x1bOP",
    "\x1bOR",   "\x1b[15~", "\x1b[1;5A", "\x1b[5~", "\x1b[6~", "\x1b[2~",
    "\x1b[11~", "\x1b[K",   "\x1b[V",    "\x1b[[A", "\x1b[[E",
};

std::string AllKeys() {
  std::string all;
  for (const std::string& k : kArrowsAndFKeys) all += k;
  return all;
}

// One side of the door: the caller on its line, or the sysop at the door's own terminal.
struct Player {
  explicit Player(bool sysop, std::vector<std::pair<std::string, std::string>> env = {})
      : door(dir), sysop(sysop) {
    options.args = {"1"};
    options.console = sysop;
    options.env = std::move(env);
  }
  const std::string& Seen() const { return sysop ? door.console : door.received; }
  // The sysop's terminal as it looks (the console is drawn as changes to the last picture, so
  // its text is read from the screen, not from the bytes).
  std::string Console() const {
    CallerScreen screen(Emulation::Xterm);
    screen.Feed(door.console);
    std::string rows;
    for (int r = 1; r <= 25; ++r) rows += screen.RowText(r) + "\n";
    return rows;
  }
  void Type(std::string_view keys) { sysop ? door.SendConsole(keys) : door.Send(keys); }
  // Waits for text after what was answered last and, on the caller's side, for the input field
  // drawn after it (keys the caller types ahead of a field are dropped; the sysop's are kept).
  bool WaitFor(const std::string& text, bool field = true) {
    if (sysop) return door.WaitFor([&] { return Console().find(text) != std::string::npos; });
    if (!door.WaitFor([&] { return Seen().find(text, mark) != std::string::npos; })) return false;
    const size_t at = Seen().find(text, mark);
    if (field && !door.WaitForText("_ ", 5000, at)) return false;
    mark = Seen().size();
    return true;
  }
  // Types each piece as a read of its own, 30 ms apart (well inside the 0.3 s a sequence may take).
  void TypeApart(const std::vector<std::string>& pieces) {
    for (const std::string& p : pieces) {
      Type(p);
      Quiet(30);
    }
  }
  // Lets the door run for ms while nothing is typed.
  void Quiet(int ms) {
    door.WaitFor([] { return false; }, ms);
  }
  // Waits until the door has drawn what it was drawing: 200 ms without a new byte on either side
  // (a picture taken while a frame is still arriving would differ from a later one by itself).
  void Settle() {
    for (int tries = 0; tries < 50; ++tries) {
      const size_t console = door.console.size(), line = door.received.size();
      Quiet(200);
      if (door.console.size() == console && door.received.size() == line) return;
    }
  }
  // Every key of the table in one read, each key by itself, and each cut into single bytes: the
  // door must show nothing for any of them.
  void TypeEveryKeyEveryWay() {
    Settle();
    const size_t before = door.received.size();
    const std::string picture = Console();
    Type(AllKeys());
    Quiet(30);
    TypeApart(kArrowsAndFKeys);
    for (const std::string& k :
         {std::string("\x1b[A"), std::string("\x1bOR"), std::string("\x1b[15~")}) {
      std::vector<std::string> bytes;
      for (char c : k) bytes.emplace_back(1, c);
      TypeApart(bytes);
    }
    Quiet(400);
    EXPECT_EQ(door.received.substr(before), "") << "the door answered a cursor or function key";
    EXPECT_EQ(Console(), picture) << "the console shows a cursor or function key";
  }

  DataDir dir;
  DoorOptions options;
  DoorProcess door;
  bool sysop;
  size_t mark = 0;
};

// The name prompt: keys among the letters, cut over reads, in one packet with letters, and a lone
// ESC after which "O" is a letter (had the ESC still counted, ESC O x would be one key).
void TypeTheName(Player& p) {
  p.TypeEveryKeyEveryWay();
  p.TypeApart({"m", "\x1b", "[", "B", "\x1bOP\x1b[2~e\x1b[[A"});
  p.Type("\x1b");
  p.Quiet(600);
  p.TypeApart({"Ox", "\x1b[D", "\r"});
}

// The top ten's pause: no cursor or function key ends it.
void PassThePauseWithKeys(Player& p) {
  ASSERT_TRUE(p.WaitFor(kMenuPrompt)) << (p.sysop ? p.Console() : p.Seen());
  p.Type("5");
  ASSERT_TRUE(p.WaitFor("Press [ENTER] to continue...")) << (p.sysop ? p.Console() : p.Seen());
  p.TypeEveryKeyEveryWay();
  p.Type("\r");
}

void PlayHangmanWithKeys(Player& p) {
  p.dir.Write("WORDS1.LST", "WORDLIST-WORDLIST\r\nMOON\r\n");
  ASSERT_TRUE(p.WaitFor(kMenuPrompt)) << (p.sysop ? p.Console() : p.Seen());
  p.Type("1");
  ASSERT_TRUE(p.WaitFor(kLetterPrompt)) << (p.sysop ? p.Console() : p.Seen());
  p.TypeEveryKeyEveryWay();
  for (const char* letter : {"m", "x", "o"}) {
    p.Type(letter);
    p.Quiet(300);
    p.Type(AllKeys());
    p.Quiet(100);
  }
  p.Type("n");
  ASSERT_TRUE(p.WaitFor("PLAY AGAIN? (Y/n)")) << (p.sysop ? p.Console() : p.Seen());
  p.Type("n");
  ASSERT_TRUE(p.WaitFor(kMenuPrompt)) << (p.sysop ? p.Console() : p.Seen());
  p.Type("7");
}

TEST(Keys, TheCallersKeysTypeNothing) {
  Player p(false);
  p.door.Start(p.options);
  ASSERT_TRUE(p.WaitFor(kNotice, false)) << (p.sysop ? p.Console() : p.Seen());
  p.TypeEveryKeyEveryWay();  // no key answers the notice
  p.Type("\r");
  ASSERT_TRUE(p.WaitFor(kNamePrompt)) << p.door.received;
  TypeTheName(p);
  PassThePauseWithKeys(p);
  PlayHangmanWithKeys(p);
  ASSERT_EQ(p.door.WaitExit(), 0);
  // MOON found with one miss (X): 500 + 250 - 50, as when no key but the letters is typed.
  EXPECT_EQ(p.dir.Read("SCORES.DAT").substr(0, 11), "MEOX\r\n 700 ");
}

TEST(Keys, TheSysopsKeysTypeNothing) {
  Player p(true);
  p.door.Start(p.options);
  ASSERT_TRUE(p.WaitFor(kNotice, false)) << (p.sysop ? p.Console() : p.Seen());
  p.TypeEveryKeyEveryWay();  // no key answers the notice
  p.Type("\r");
  ASSERT_TRUE(p.WaitFor(kNamePrompt)) << p.Console();
  TypeTheName(p);
  PassThePauseWithKeys(p);
  PlayHangmanWithKeys(p);
  ASSERT_EQ(p.door.WaitExit(), 0);
  EXPECT_EQ(p.dir.Read("SCORES.DAT").substr(0, 11), "MEOX\r\n 700 ");
}

// A bet of 400 typed with cursor keys between its digits, from either side: the first rolls are
// 3 2 1 (the clock fixed), no 5 among them, so 500 - 400 is left.
TEST(Keys, ABetTypedAmongCursorKeys) {
  for (bool sysop : {false, true}) {
    SCOPED_TRACE(sysop ? "sysop" : "caller");
    Player p(sysop, {{"MOONPURSE_TIME", "03-09-2024 12:34:56.78"}});
    p.door.Start(p.options);
    ASSERT_TRUE(p.WaitFor(kNotice, false)) << (p.sysop ? p.Console() : p.Seen());
    p.Type("\r");
    ASSERT_TRUE(p.WaitFor(kNamePrompt));
    p.Type("bob\r");
    ASSERT_TRUE(p.WaitFor(kMenuPrompt)) << (p.sysop ? p.Console() : p.Seen());
    p.Type("2");
    ASSERT_TRUE(p.WaitFor("ENTER YOUR COMMAND : ")) << (p.sysop ? p.Console() : p.Seen());
    p.Type("n");
    ASSERT_TRUE(p.WaitFor("ENTER A NEW NUMBER (1-6) : ")) << (p.sysop ? p.Console() : p.Seen());
    p.Type("5");
    ASSERT_TRUE(p.WaitFor("ENTER YOUR COMMAND : ")) << (p.sysop ? p.Console() : p.Seen());
    p.Type("b");
    ASSERT_TRUE(p.WaitFor("ENTER A NEW BET (0 - 500) : ")) << (p.sysop ? p.Console() : p.Seen());
    p.TypeApart({"\x1b[D", "4", "\x1b", "[C", "0\x1b[6~", "\x1bOP0"});
    p.Quiet(300);
    p.Type("\r");
    ASSERT_TRUE(p.WaitFor("YOU LOST $400")) << (p.sysop ? p.Console() : p.Seen());
    p.Type("*");
    ASSERT_TRUE(p.WaitFor(kMenuPrompt)) << (p.sysop ? p.Console() : p.Seen());
    p.Type("7");
    ASSERT_EQ(p.door.WaitExit(), 0);
    EXPECT_EQ(p.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 100 ");
  }
}

}  // namespace
}  // namespace mp::test

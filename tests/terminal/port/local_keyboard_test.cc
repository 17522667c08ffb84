// The sysop's keyboard: terminal key sequences as PC key units, and the terminal's raw mode on a pty.
#include "terminal/port/local_keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace mp {
namespace {

using Units = std::vector<std::string>;

// Covers DecodeKeys, which cuts a string of terminal bytes into key units, and LocalKeyboard,
// which does the same for a live terminal, here a pty. A unit is either one plain byte or a NUL
// followed by a PC scan code, which this helper builds. Attach switches the terminal to raw mode,
// ReadUnit hands out one unit per call and an empty string when none is left, and Restore puts the
// earlier settings back.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
// Two NULs, shaped like an extended key with scan code 0: the unit for a sequence that is unknown
// or broken off.
const std::string kIgnored(2, '\0');

// An ESC that starts no sequence stays a key of its own, and a modifier as in "1;5A" is dropped.
// When a byte cannot belong to the sequence, as the DEL after "\x1b[1", the sequence becomes one
// ignored unit and the byte is still delivered.
TEST(DecodeKeys, Table) {
  const struct {
    std::string_view bytes;
    Units units;
  } cases[] = {
      {"a", {"a"}},
      {"ab\r", {"a", "b", "\r"}},
      {"\x7f\b\x03", {"\x7f", "\b", "\x03"}},
      {"\x1b[A", {Ext(72)}},
      {"\x1b[B", {Ext(80)}},
      {"\x1b[D", {Ext(75)}},
      {"\x1b[C", {Ext(77)}},
      {"\x1bOA", {Ext(72)}},
      {"\x1b[H", {Ext(71)}},
      {"\x1b[F", {Ext(79)}},
      {"\x1bOF", {Ext(79)}},
      {"\x1b[1~", {Ext(71)}},
      {"\x1b[4~", {Ext(79)}},
      {"\x1b[5~", {Ext(73)}},
      {"\x1b[6~", {Ext(81)}},
      {"\x1b[2~", {Ext(82)}},
      {"\x1b[3~", {Ext(83)}},
      {"\x1bOP", {Ext(59)}},
      {"\x1bOS", {Ext(62)}},
      {"\x1b[11~", {Ext(59)}},
      {"\x1b[15~", {Ext(63)}},
      {"\x1b[17~", {Ext(64)}},
      {"\x1b[21~", {Ext(68)}},
      {"\x1b[[A", {Ext(59)}},
      {"\x1b[[E", {Ext(63)}},
      {"\x1b[1;5A", {Ext(72)}},
      {"\x1b[A\x1b[B5", {Ext(72), Ext(80), "5"}},
      {"\x1b", {"\x1b"}},
      {"\x1bx", {"\x1b", "x"}},
      {"\x1b\x1b[A", {"\x1b", Ext(72)}},
      {"\x1b[24~", {kIgnored}},
      {"\x1b[Z", {kIgnored}},
      {"\x1bOz", {kIgnored}},
      {"\x1b[5", {kIgnored}},
      {"\x1b[1\x7f", {kIgnored, "\x7f"}},
      {std::string_view("\0", 1), {Ext(3)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeKeys(c.bytes), c.units) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(DecodeKeys, EndlessSequenceIsCutShort) {
  const std::string flood = "\x1b[" + std::string(5000, '1') + "A";
  const Units units = DecodeKeys(flood);
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(units[0], kIgnored);
  // The digits past the cut may come out as keys, but the final "A" must not turn the flood into
  // an up arrow.
  for (const std::string& u : units) EXPECT_NE(u, Ext(72));
}

// The slave end is the sysop's terminal and the master end the person typing. A test may close the
// master itself, and then sets it to -1 so the destructor does not close it twice.
struct Pty {
  Pty() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~Pty() {
    if (master >= 0) close(master);
    close(slave);
  }
  bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 5000) == 1;
  }
  int master = -1, slave = -1;
};

TEST(LocalKeyboard, RawModeKeysAndRestore) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  // Line mode must be on beforehand, or the raw mode checks would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);

  LocalKeyboard kb;
  kb.Attach(pty.slave);
  termios raw{};
  ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
  EXPECT_FALSE(raw.c_oflag & OPOST);

  // With nothing typed, neither call may block.
  EXPECT_FALSE(kb.KeyWaiting());
  EXPECT_EQ(kb.ReadUnit(), "");
  // Three bytes of arrow plus "7", CR and ^C make six bytes but four units, handed out one at a
  // time in order.
  ASSERT_EQ(write(pty.master, "\x1b[A7\r\x03", 6), 6);
  ASSERT_TRUE(pty.WaitReadable(pty.slave));
  EXPECT_TRUE(kb.KeyWaiting());
  EXPECT_EQ(kb.ReadUnit(), Ext(72));
  EXPECT_EQ(kb.ReadUnit(), "7");
  EXPECT_EQ(kb.ReadUnit(), "\r");  // not turned into LF
  EXPECT_EQ(kb.ReadUnit(), "\x03");  // ^C is a key, not a signal
  EXPECT_EQ(kb.ReadUnit(), "");

  kb.Restore();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(LocalKeyboard, LetsGoOfATerminalThatHungUp) {
  Pty pty;
  LocalKeyboard kb;
  kb.Attach(pty.slave);
  // Closing the master hangs up the slave; the KeyWaiting call is what notices it, so it comes
  // before the PollFd check.
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(kb.KeyWaiting());
  EXPECT_EQ(kb.PollFd(), -1);  // else every wait would wake on the hang-up forever
}

}  // namespace
}  // namespace mp

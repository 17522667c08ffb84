// The sysop's keyboard on a pty: raw mode, keys split over reads, a lone Esc, a hang-up.
#include "port/local_keyboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace mp {
namespace {

using Units = std::vector<std::string>;

// Spells the two-byte unit, a zero and then a scan code, that the keyboard returns for an extended
// key such as the up arrow, 72. The tests attach the keyboard to the slave side of a
// pseudo-terminal, write raw terminal bytes into the master side and read back one key at a time.
// Each write is followed by a wait until the slave is readable, because the keyboard answers from
// what has arrived and does not wait itself.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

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
  // If canonical mode were off from the start, finding it off after Attach would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);

  LocalKeyboard kb;
  kb.Attach(pty.slave);
  termios raw{};
  ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
  EXPECT_FALSE(raw.c_oflag & OPOST);

  EXPECT_FALSE(kb.KeyWaiting());
  EXPECT_EQ(kb.ReadUnit(), "");
  ASSERT_EQ(write(pty.master, "\x1b[A7\r\x03", 6), 6);
  ASSERT_TRUE(pty.WaitReadable(pty.slave));
  EXPECT_TRUE(kb.KeyWaiting());
  EXPECT_EQ(kb.ReadUnit(), Ext(72));
  EXPECT_EQ(kb.ReadUnit(), "7");
  EXPECT_EQ(kb.ReadUnit(), "\r");    // not turned into LF
  EXPECT_EQ(kb.ReadUnit(), "\x03");  // ^C is a key, not a signal
  EXPECT_EQ(kb.ReadUnit(), "");

  kb.Restore();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(LocalKeyboard, AnArrowSplitOverTwoWritesIsOneKeyAndALoneEscWaitsItsTime) {
  Pty pty;
  // Declared before the keyboard, which goes on reading the time from it, so that it outlives the
  // keyboard.
  FixedClock clock;
  LocalKeyboard kb;
  kb.UseClock(&clock);
  kb.Attach(pty.slave);
  ASSERT_EQ(write(pty.master, "\x1b", 1), 1);
  ASSERT_TRUE(pty.WaitReadable(pty.slave));
  EXPECT_FALSE(kb.KeyWaiting());
  // An Esc may begin a longer sequence, so it is held back until this time before it counts as a
  // key.
  ASSERT_TRUE(kb.EscapeDeadline().has_value());
  EXPECT_EQ(*kb.EscapeDeadline(), clock.monotonicMs + kEscapeWaitMs);
  ASSERT_EQ(write(pty.master, "[A", 2), 2);
  ASSERT_TRUE(pty.WaitReadable(pty.slave));
  EXPECT_TRUE(kb.KeyWaiting());
  EXPECT_EQ(kb.ReadUnit(), Ext(72));
  EXPECT_EQ(kb.ReadUnit(), "");  // no typed "A"

  ASSERT_EQ(write(pty.master, "\x1b", 1), 1);
  ASSERT_TRUE(pty.WaitReadable(pty.slave));
  EXPECT_FALSE(kb.KeyWaiting());
  // One millisecond short of the deadline the Esc is still held; reaching the deadline exactly is
  // enough.
  clock.monotonicMs += kEscapeWaitMs - 1;
  EXPECT_FALSE(kb.KeyWaiting());
  clock.monotonicMs += 1;
  EXPECT_TRUE(kb.KeyWaiting());
  EXPECT_EQ(kb.ReadUnit(), "\x1b");
  EXPECT_FALSE(kb.EscapeDeadline().has_value());
  kb.Restore();
}

TEST(LocalKeyboard, LetsGoOfATerminalThatHungUp) {
  Pty pty;
  LocalKeyboard kb;
  kb.Attach(pty.slave);
  close(pty.master);
  // Marks the master as closed, so that the destructor does not close the same number again.
  pty.master = -1;
  EXPECT_FALSE(kb.KeyWaiting());
  EXPECT_EQ(kb.PollFd(), -1);  // else every wait would wake on the hang-up forever
}

}  // namespace
}  // namespace mp

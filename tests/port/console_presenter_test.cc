// The presenter writing the grid's frames to the sysop's terminal descriptor.
#include "port/console_presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <map>

#include "screen/frame_diff.h"

namespace mp {
namespace {

struct Pipe {
  Pipe() {
    EXPECT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);  // an empty pipe reads as nothing instead of hanging
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  std::string Drain() {
    std::string got;
    char buf[65536];
    for (;;) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      if (n < static_cast<ssize_t>(sizeof buf)) break;
    }
    return got;
  }
  int fds[2] = {-1, -1};
};

TEST(Presenter, ClearsFirstThenSendsDiffsRingsBellsAndDetachesBelowThePicture) {
  Pipe p;
  ConsolePresenter presenter;
  presenter.Attach(p.fds[1]);
  LocalScreen s;
  ClearLocal(s);
  s.bells = 2;
  presenter.Present(s);
  const std::string first = p.Drain();
  EXPECT_EQ(first, "\x1b[0m\x1b[2J" + RenderFrameDiff(nullptr, s) + "\a\a");
  EXPECT_EQ(s.bells, 0);

  presenter.Present(s);
  EXPECT_EQ(p.Drain(), "\x1b[1;1H");

  WriteText(s, "Q");
  presenter.Present(s);
  EXPECT_EQ(p.Drain(), "\x1b[1;1H\x1b[0;37;40mQ\x1b[1;2H");

  presenter.Detach();  // the shell goes on below the last line written, which stays in view
  EXPECT_EQ(p.Drain(), "\x1b[0m\x1b[2;1H");
  EXPECT_TRUE(presenter.Headless());
}

TEST(Presenter, DetachingFromTheLastRowMovesOneLineDown) {
  Pipe p;
  ConsolePresenter presenter;
  presenter.Attach(p.fds[1]);
  LocalScreen s;
  MoveTo(s, 25, 10);
  presenter.Present(s);
  p.Drain();
  presenter.Detach();
  EXPECT_EQ(p.Drain(), "\x1b[0m\x1b[25;1H\r\n");
}

TEST(Presenter, AStalledTerminalCostsAFrameNotTheVisit) {
  Pipe p;
  fcntl(p.fds[1], F_SETFL, O_NONBLOCK);  // as the door opens the sysop's terminal
  std::string fill(65536, 'x');
  while (write(p.fds[1], fill.data(), fill.size()) > 0) {
  }
  ConsolePresenter presenter;
  presenter.Attach(p.fds[1]);
  LocalScreen s;
  ClearLocal(s);
  presenter.Present(s);  // nobody reads: gives up on this frame after a short wait
  EXPECT_FALSE(presenter.Headless());
  while (!p.Drain().empty()) {
  }
  WriteText(s, "Z");
  presenter.Present(s);  // what the terminal shows is unknown, so the frame is drawn whole
  std::string redraw = p.Drain();
  EXPECT_EQ(redraw.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(redraw.find('Z'), std::string::npos);
}

TEST(Presenter, HeadlessWritesNothingButForgetsTheBells) {
  ConsolePresenter presenter;
  presenter.Attach(-1);
  LocalScreen s;
  s.bells = 5;
  presenter.Present(s);
  EXPECT_TRUE(presenter.Headless());
  EXPECT_EQ(s.bells, 0);
}

// A pty of the given size: the presenter writes to its terminal side, the test reads the other.
struct Pty {
  explicit Pty(int rows) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &ws);
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    close(slave);
    close(master);
  }
  std::string Drain() {
    std::string got;
    char buf[65536];
    for (int tries = 0; tries < 50; ++tries) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) {
        got.append(buf, static_cast<size_t>(n));
        tries = 0;
      } else {
        usleep(1000);
      }
    }
    return got;
  }
  int master = -1, slave = -1;
};

TEST(Presenter, AStatusLineUnderTheMirrorOnlyWhenTheTerminalHasTheRow) {
  {
    Pty pty(26);
    ConsolePresenter presenter;
    presenter.Attach(pty.slave);
    EXPECT_TRUE(presenter.HasStatusRow());
    LocalScreen s;
    EXPECT_TRUE(presenter.SetStatus(" BOB | LOCAL"));
    presenter.Present(s);
    const std::string first = pty.Drain();
    EXPECT_NE(
        first.find("\x1b[26;1H\x1b[0;30;47m BOB | LOCAL" + std::string(67, ' ') + "\x1b[1;1H"),
        std::string::npos);
    EXPECT_FALSE(presenter.SetStatus(" BOB | LOCAL"));  // the same text is not drawn again
    presenter.Present(s);
    EXPECT_EQ(pty.Drain().find("\x1b[26;"), std::string::npos);
    presenter.Detach();  // the status line goes with the door
    EXPECT_EQ(pty.Drain(), "\x1b[0m\x1b[26;1H\x1b[2K\x1b[2;1H");
  }
  {
    Pty pty(25);
    ConsolePresenter presenter;
    presenter.Attach(pty.slave);
    EXPECT_FALSE(presenter.HasStatusRow());
    EXPECT_FALSE(presenter.SetStatus(" BOB | LOCAL"));
    LocalScreen s;
    presenter.Present(s);
    EXPECT_EQ(pty.Drain(), "\x1b[0m\x1b[2J" + RenderFrameDiff(nullptr, s));
  }
}

}  // namespace
}  // namespace mp

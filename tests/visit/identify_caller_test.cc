// Identifying the caller on a terminal whose line is one end of a socketpair and whose sysop
// keyboard is a pipe: the notice's bytes, which side answers, the name's source, the port kept or
// released.
#include "visit/identify_caller.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "port/system_clock.h"
#include "screen/grid.h"
#include "support/fake_line.h"
#include "terminal/traps.h"

namespace mp {
namespace {

const std::string kDoorSys =
    std::string(MOONPURSE_SOURCE_DIR) + "/tests/fixtures/dropfiles/DOOR.SYS";

const std::string kNoticeBytes =
    "\x1b[0m\x1b[37m\x1b[40m\x1b[2J"
    "NOTICE!!  MOONPURSE REQUIRES PLAYER TO HAVE ANSI.SYS DRIVER INSTALLED!\r\n"
    "If you don't, please press [Q] now to Quit!\r\n"
    "\r\n"
    "(If you DO have ANSI installed, the next line will be blinking red)  \r\n"
    "\x1b[0m\x1b[5m\x1b[31m\x1b[40m\r\n"
    "Press [Q] to Quit, or [ENTER] to Play..."
    "\x1b[0m\x1b[32m\x1b[40m";

// A terminal whose port digits open the socketpair's door end and whose local keyboard reads a
// pipe; the test plays the caller on the other end and the sysop on the pipe.
struct Rig {
  Rig() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    EXPECT_EQ(pipe(keys), 0);
    choice.kind = LineChoice::Kind::Fd;
    choice.fd = sv[0];
    Parts(t).keyboard.Attach(keys[0]);
    SetIdleInterval(t, 5000);  // a test that waits in vain fails instead of hanging
  }
  ~Rig() {
    if (responder.joinable()) responder.join();
    ClosePort(Parts(t).port);
    for (int fd : {sv[0], sv[1], keys[0], keys[1]}) close(fd);
  }
  void Caller(const std::string& bytes) {
    EXPECT_EQ(write(sv[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void Sysop(const std::string& bytes) {
    EXPECT_EQ(write(keys[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // The caller types reply once the door has sent trigger (the line editor drops what came
  // before its field was drawn).
  void CallerAnswers(const std::string& trigger, const std::string& reply) {
    responder = std::thread([this, trigger, reply] {
      char buf[4096];
      while (early.find(trigger) == std::string::npos) {
        pollfd p{sv[1], POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        ssize_t n = read(sv[1], buf, sizeof buf);
        if (n <= 0) return;
        early.append(buf, static_cast<size_t>(n));
      }
      Caller(reply);
    });
  }
  std::string Received() {
    if (responder.joinable()) responder.join();
    FlushOutput(Parts(t).port);
    std::string out = early;
    char buf[4096];
    for (;;) {
      ssize_t n = recv(sv[1], buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // The caller's line settled for the door's arguments, then the caller identified on it.
  void Identify(const std::vector<std::string>& args) {
    CallerLine line = SettleCallerLine(choice, args, SystemClock());
    AdoptPort(t, std::move(line.port));
    IdentifyCaller(t, v, line);
  }
  LineChoice choice;
  Terminal t;
  VisitState v;
  int sv[2] = {-1, -1};
  int keys[2] = {-1, -1};
  std::thread responder;
  std::string early;
};

std::string ProgramDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

TEST(IdentifyCaller, NoticeBytesAndTheFirstKeyEchoed) {
  test::FakeTerminal ft;
  VisitState v;
  ft.line->incoming.push_back("q");
  ShowAnsiNotice(ft.term);
  EXPECT_EQ(ft.Sent(), kNoticeBytes);
  EXPECT_EQ(AwaitNoticeKey(ft.term, v), "q");
  EXPECT_EQ(v.visitMode, VisitMode::Remote);
  EXPECT_EQ(RowText(LocalGrid(ft.term), 6).substr(0, 40),
            "Press [Q] to Quit, or [ENTER] to Play...");
  EXPECT_EQ(LocalGrid(ft.term).At(6, 1).attr, MakeAttr(20, 0));
  EXPECT_FALSE(Parts(ft.term).inactivityDeadline.has_value());
}

// A cursor or function key answers nothing at the notice, from either side, and none of its bytes
// is left to answer it: the key after it does, as the notice says.
TEST(IdentifyCaller, CursorKeysDoNotAnswerTheNotice) {
  const struct {
    const char* name;
    std::vector<std::string> caller;
    std::string sysop;
    std::string key;
    VisitMode mode;
  } cases[] = {
      {"caller's arrow, then Enter", {"\x1b[A", "\r"}, "", "\r", VisitMode::Remote},
      {"caller's arrow cut in three, then q", {"\x1b", "[", "A", "q"}, "", "q", VisitMode::Remote},
      {"caller's F1 and PgDn in one packet, then x",
       {"\x1bOP\x1b[6~", "x"},
       "",
       "x",
       VisitMode::Remote},
      {"sysop's arrow and F3, then q",
       {},
       "\x1b[B\x1bOR"
       "q",
       "q",
       VisitMode::Local},
      {"a cursor report come too late for the probe, then Enter",
       {"\x1b[3;2R", "\r"},
       "",
       "\r",
       VisitMode::Remote},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeTerminal ft;
    VisitState v;
    for (const std::string& u : c.caller) ft.line->incoming.push_back(u);
    Parts(ft.term).keyboard.Take(c.sysop);
    EXPECT_EQ(AwaitNoticeKey(ft.term, v), c.key);
    EXPECT_EQ(v.visitMode, c.mode);
  }
}

TEST(IdentifyCaller, RemoteEnterWithDoorSys) {
  Rig r;
  r.Caller("\rMORE");
  r.Identify({kDoorSys + " 2"});
  EXPECT_EQ(r.v.visitMode, VisitMode::Remote);
  EXPECT_EQ(r.v.playerName, "FRANK MILLER");
  EXPECT_EQ(r.v.dataPath, ProgramDir());
  EXPECT_EQ(Parts(r.t).port.Number(), 2);
  EXPECT_GE(r.v.playerCash, 101);
  EXPECT_EQ(r.Received(), kNoticeBytes + "\r");
  EXPECT_EQ(CharsWaiting(Parts(r.t).port), 4u);  // bytes after the first stay in the buffer
}

TEST(IdentifyCaller, QuitAtTheNotice) {
  const struct {
    bool remote;
    VisitMode mode;
  } cases[] = {{true, VisitMode::RefusedRemote}, {false, VisitMode::RefusedLocal}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote ? "remote" : "local");
    Rig r;
    if (c.remote)
      r.Caller("q");
    else
      r.Sysop("q");
    r.Identify({kDoorSys, "2"});
    EXPECT_EQ(r.v.visitMode, c.mode);
    EXPECT_EQ(r.v.playerName, "");
    EXPECT_EQ(r.v.playerCash, 0);
    EXPECT_EQ(r.v.scores.slots[1].name, "");
    EXPECT_EQ(r.Received(), kNoticeBytes + "Q");
    EXPECT_EQ(Parts(r.t).port.Number(), 2);  // released only in EndVisit
  }
}

TEST(IdentifyCaller, BothSidesInOnePassTheCallerWins) {
  Rig r;
  r.Sysop("q");
  r.Caller("\r");
  r.Identify({kDoorSys + "2"});
  EXPECT_EQ(r.v.visitMode, VisitMode::Remote);
  EXPECT_EQ(r.v.playerName, "FRANK MILLER");
}

TEST(IdentifyCaller, LocalKeyReleasesThePortAfterTheName) {
  Rig r;
  r.Sysop("\r");
  r.Identify({kDoorSys, "2"});
  EXPECT_EQ(r.v.visitMode, VisitMode::Local);
  EXPECT_EQ(r.v.playerName, "FRANK MILLER");
  EXPECT_EQ(Parts(r.t).port.Number(), 0);
  EXPECT_EQ(r.Received(), kNoticeBytes + "\r");  // the echo was sent before the release
}

TEST(IdentifyCaller, NoDropFileAsksForTheName) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"1"}, {"/nowhere/DOOR.SYS", "1"}, {std::string(MOONPURSE_SOURCE_DIR) + "/tests 1"}};
  for (const auto& args : commandLines) {
    SCOPED_TRACE(args[0]);
    Rig r;
    r.Caller("\r");
    r.CallerAnswers("ENTER YOUR NAME OR HANDLE:  ", "  the wizard\r");
    r.Identify(args);
    EXPECT_EQ(r.v.visitMode, VisitMode::Remote);
    EXPECT_EQ(r.v.playerName, "WIZARD");
    EXPECT_EQ(Parts(r.t).port.Number(), 1);
    EXPECT_EQ(RowText(LocalGrid(r.t), 12).substr(0, 28), "ENTER YOUR NAME OR HANDLE:  ");
    std::string got = r.Received();
    EXPECT_NE(got.find("\x1b[12;1H\x1b[0m\x1b[37m\x1b[40mENTER YOUR NAME OR HANDLE:  "),
              std::string::npos);
  }
}

TEST(IdentifyCaller, EmptyCommandLineOnlyTheLocalKeyboardAnswers) {
  Rig r;
  r.Caller("q");  // no port is opened, so this is never read
  r.Sysop("x");
  r.Sysop("sysop\r");
  r.Identify({});
  EXPECT_EQ(r.v.visitMode, VisitMode::Local);
  EXPECT_EQ(r.v.playerName, "SYSOP");
  EXPECT_EQ(Parts(r.t).port.Number(), 0);
  EXPECT_EQ(r.Received(), "");
}

TEST(IdentifyCaller, OnlyInactivityEndsTheNoticeWait) {
  const char* cases[] = {"nobody answers", "the caller hangs up",
                         "an unknown sequence on the keyboard"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i]);
    Rig r;
    SetIdleInterval(r.t, 100);
    if (i == 1) shutdown(r.sv[1], SHUT_RDWR);
    if (i == 2) r.Sysop("\x1b[999~");
    try {
      r.Identify({kDoorSys, "2"});
      ADD_FAILURE() << "no trap";
    } catch (const TrapFired& f) {
      EXPECT_EQ(f.kind, TrapKind::Inactivity);
    }
    EXPECT_EQ(r.v.visitMode, VisitMode::Undecided);
  }
}

}  // namespace
}  // namespace mp

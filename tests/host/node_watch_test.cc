// The sysop's eye over the real binary: a door server with three live visits listed by --nodes,
// one watched on a terminal of its own (the mirror equal to the caller's screen, chat both ways,
// detached with the visit going on), Alt-H from a watcher ending its visit only, a watcher that
// vanishes in the middle of a chat, and a process of another user refused at a visit's socket.
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/test_clock.h"

namespace mp::test {
namespace {

using namespace std::string_literals;

const std::string kNotice = "Press [Q] to Quit, or [ENTER] to Play...";
const std::string kMenu = "Enter the number of your choice:";

// `moonpurse --watch NODE` on a pty of 80 x 26, the sysop's terminal.
class Watcher {
 public:
  Watcher(const DataDir& dir, int node) {
    winsize ws{};
    ws.ws_row = 26;
    ws.ws_col = 80;
    pid_ = ::forkpty(&pty_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (::chdir(dir.path().c_str()) != 0) _exit(126);
      const std::string n = std::to_string(node);
      ::execl(dir.binary().c_str(), "moonpurse", "--watch", n.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Watcher() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (pty_ >= 0) ::close(pty_);
  }
  void Send(const std::string& keys) {
    ASSERT_EQ(::write(pty_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    for (int64_t end = NowMs() + timeoutMs; !done();) {
      if (NowMs() >= end) return done();
      pollfd p{pty_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[16384];
        const ssize_t n = ::read(pty_, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
      }
    }
    return true;
  }
  bool WaitForText(const std::string& text, size_t from = 0, int timeoutMs = 5000) {
    return WaitFor([&] { return got.find(text, from) != std::string::npos; }, timeoutMs);
  }
  // The exit status, or -1 when it did not end in time.
  int WaitExit(int timeoutMs = 5000) {
    int status = 0;
    for (int64_t end = NowMs() + timeoutMs; NowMs() < end;) {
      WaitFor([] { return false; }, 50);
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        WaitFor([] { return false; }, 100);  // what it wrote last
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  void Vanish() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
  }
  std::string got;

 private:
  pid_t pid_ = -1;
  int pty_ = -1;
  bool exited_ = false;
};

struct Hosted {
  Hosted() : listener(dir) {
    listener.mode = "--listen-rlogin";
    started = listener.Start({"--rlogin-board", "BBS1=127.0.0.1"});
  }
  // A board's caller at the main menu.
  bool Arrive(NetCaller& c, const std::string& name) {
    c.Send("\0"s + name + "\0\0ansi-bbs/115200\0"s);
    if (!c.WaitFor(kNotice)) return false;
    c.Send("\r\0"s);
    return c.WaitFor(kMenu, 5000, c.got.find(kNotice));
  }
  // The node --nodes lists for the name; 0 when it lists none.
  int NodeOf(const std::string& name) {
    std::istringstream rows(RunDoorCommand(dir, {"--nodes"}).output);
    for (std::string row; std::getline(rows, row);)
      if (row.find(" " + name + " ") != std::string::npos) return std::atoi(row.c_str());
    return 0;
  }
  DataDir dir;
  ListenerProcess listener;
  bool started = false;
};

// Whether the caller's screen, as its terminal shows it, holds the text.
bool Shows(NetCaller& c, const std::string& text, int timeoutMs = 5000) {
  for (int64_t end = NowMs() + timeoutMs;;) {
    CallerScreen seen;
    seen.Feed(c.got);
    for (int r = 1; r <= 25; ++r)
      if (seen.RowText(r).find(text) != std::string::npos) return true;
    if (NowMs() >= end || !c.Pump(20)) return false;
  }
}

std::string Rows(const CallerScreen& s) {
  std::string rows;
  for (int r = 1; r <= 25; ++r) rows += s.RowText(r) + "\n";
  return rows;
}

// The watcher's mirror (rows 1-25 of its terminal) shows what the caller's terminal shows.
bool MirrorMatches(Watcher& w, NetCaller& c, std::string& mirror, std::string& caller) {
  return w.WaitFor([&] {
    c.Pump(0);
    CallerScreen m(Emulation::Xterm, 26), seen;
    m.Feed(w.got);
    seen.Feed(c.got);
    mirror = Rows(m);
    caller = Rows(seen);
    return mirror == caller;
  });
}

TEST(NodeWatch, ThreeVisitsListedOneWatchedChattedWithAndLetGo) {
  Hosted h;
  ASSERT_TRUE(h.started) << h.listener.output;
  NetCaller amy(h.listener.port()), bob(h.listener.port()), cat(h.listener.port());
  ASSERT_TRUE(h.Arrive(amy, "Amy"));
  ASSERT_TRUE(h.Arrive(bob, "Bob"));
  ASSERT_TRUE(h.Arrive(cat, "Cat"));

  const CommandResult list = RunDoorCommand(h.dir, {"--nodes"});
  EXPECT_EQ(list.status, 0);
  for (const char* name : {"AMY", "BOB", "CAT"}) {
    EXPECT_NE(list.output.find(name), std::string::npos) << list.output;
    EXPECT_NE(h.NodeOf(name), 0) << list.output;
  }
  EXPECT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 4)
      << list.output;  // the header, 3 rows
  EXPECT_NE(list.output.find("BBS1 127.0.0.1:"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("$500"), std::string::npos) << list.output;

  // Bob's visit on the sysop's terminal: the mirror is Bob's screen, with the status line below.
  Watcher w(h.dir, h.NodeOf("BOB"));
  ASSERT_TRUE(w.WaitForText(kMenu)) << w.got;
  ASSERT_TRUE(w.WaitForText(" BOB | rlogin BBS1 | no limit | $500 | F1 keys")) << w.got;
  std::string mirror, caller;
  EXPECT_TRUE(MirrorMatches(w, bob, mirror, caller)) << mirror << "\n---\n" << caller;
  size_t at = bob.got.size();
  bob.Send("5");  // the top ten, on both
  ASSERT_TRUE(bob.WaitFor("Press [ENTER] to continue", 5000, at));
  EXPECT_TRUE(MirrorMatches(w, bob, mirror, caller)) << mirror << "\n---\n" << caller;
  bob.Send("\r");
  ASSERT_TRUE(bob.WaitFor(kMenu, 5000, at));

  // One watcher per node; a node nobody is on has none to give.
  Watcher second(h.dir, h.NodeOf("BOB"));
  EXPECT_EQ(second.WaitExit(), 1);
  EXPECT_NE(second.got.find("is watched already"), std::string::npos) << second.got;
  Watcher nobody(h.dir, 99);
  EXPECT_EQ(nobody.WaitExit(), 1);
  EXPECT_NE(nobody.got.find("no visit is on node 99"), std::string::npos) << nobody.got;

  // F1 lists the sysop's keys, the watcher's detach key with them.
  size_t seen = w.got.size();
  w.Send("\x1bOP");
  EXPECT_TRUE(w.WaitForText("Alt-C chat (Esc ends)  Ctrl-] detach", seen)) << w.got.substr(seen);

  // A chat both ways.
  at = bob.got.size();
  seen = w.got.size();
  w.Send(
      "\x1b"
      "c");
  ASSERT_TRUE(bob.WaitFor("Chat with the sysop", 5000, at)) << bob.got.substr(at);
  ASSERT_TRUE(w.WaitForText("Chat with the sysop", seen));
  w.Send("hello bob");
  EXPECT_TRUE(bob.WaitFor("hello bob", 5000, at)) << bob.got.substr(at);
  bob.Send("hi sysop");
  EXPECT_TRUE(w.WaitForText("hi sysop", seen)) << w.got.substr(seen);
  w.Send("\x1b");  // Esc ends the chat
  ASSERT_TRUE(Shows(bob, kMenu)) << bob.got.substr(at);

  // Detached: the watcher says so and ends, Bob plays on, and the node can be watched again.
  seen = w.got.size();
  w.Send("\x1d");
  EXPECT_EQ(w.WaitExit(), 0);
  EXPECT_NE(w.got.find("detached from node", seen), std::string::npos) << w.got.substr(seen);
  at = bob.got.size();
  bob.Send("5");
  EXPECT_TRUE(bob.WaitFor("Press [ENTER] to continue", 5000, at));
  bob.Send("\r");
  EXPECT_NE(h.NodeOf("BOB"), 0);

  // Alt-H from a watcher of Cat's visit ends Cat's only.
  const int catPort = PortOf(cat.fd);
  Watcher onCat(h.dir, h.NodeOf("CAT"));
  ASSERT_TRUE(onCat.WaitForText(" CAT |")) << onCat.got;
  onCat.Send(
      "\x1b"
      "h");
  EXPECT_TRUE(cat.WaitForClose());
  EXPECT_EQ(onCat.WaitExit(), 0);
  EXPECT_NE(onCat.got.find("has ended"), std::string::npos);
  ASSERT_TRUE(h.listener.WaitForOutput(":" + std::to_string(catPort) + " pid "))
      << h.listener.output;
  EXPECT_NE(h.listener.output.find(":" + std::to_string(catPort) + " pid "), std::string::npos);
  EXPECT_FALSE(amy.closed);
  EXPECT_FALSE(bob.closed);
  EXPECT_EQ(h.NodeOf("CAT"), 0);
  EXPECT_NE(h.NodeOf("AMY"), 0);

  // A watcher that vanishes in the middle of a chat: Amy's visit goes on as if it had ended.
  auto gone = std::make_unique<Watcher>(h.dir, h.NodeOf("AMY"));
  ASSERT_TRUE(gone->WaitForText(" AMY |")) << gone->got;
  at = amy.got.size();
  gone->Send(
      "\x1b"
      "c");
  ASSERT_TRUE(amy.WaitFor("Chat with the sysop", 5000, at));
  gone->Vanish();
  gone.reset();
  ASSERT_TRUE(Shows(amy, kMenu)) << amy.got.substr(at);
  amy.Send("7");
  EXPECT_TRUE(amy.WaitFor("THANKS FOR PLAYING, AMY,!", 5000, at));
  bob.Send("7");
  EXPECT_TRUE(bob.WaitFor("THANKS FOR PLAYING, BOB,!"));
}

// Only the door's user reaches a visit: a process of another user that gets to the socket (here the
// folder and the socket are opened up on purpose) is refused by the visit itself.
TEST(NodeWatch, AnotherUsersProcessIsRefused) {
  uid_t uid;
  gid_t gid;
  if (!UnprivilegedIds(uid, gid)) GTEST_SKIP() << "needs root to run a process as another user";
  Hosted h;
  ASSERT_TRUE(h.started) << h.listener.output;
  NetCaller amy(h.listener.port());
  ASSERT_TRUE(h.Arrive(amy, "Amy"));
  const int node = h.NodeOf("AMY");
  ASSERT_NE(node, 0);
  struct stat st;
  ASSERT_EQ(::stat((h.dir.path() + "nodes").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string path = h.dir.path() + "nodes/" + std::to_string(node) + ".sock";
  ::chmod(h.dir.path().c_str(), 0711);
  ::chmod((h.dir.path() + "nodes").c_str(), 0711);
  ::chmod(path.c_str(), 0777);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(125);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(124);
    ::signal(SIGPIPE, SIG_IGN);  // the visit may have closed before the request is written
    (void)!::write(fd, "status\n", 7);
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0 && ::write(out[1], buf, static_cast<size_t>(n)) != n) _exit(122);
    _exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "refused: only the door's user may reach a visit\n");
  EXPECT_EQ(said.find("AMY"), std::string::npos);
  amy.Send("7");
  EXPECT_TRUE(amy.WaitFor("THANKS FOR PLAYING, AMY,!"));
}

}  // namespace
}  // namespace mp::test

// The real binary under today's BBS launch conventions: a cooked pty as its standard input and
// output, a raw telnet socket, DOOR32.SYS naming the caller's descriptor, UTF-8 callers, and its
// own telnet listener played by a real telnet client and by many callers at once.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/process_cpu.h"
#include "support/prompts.h"
#include "support/test_clock.h"

namespace mp::test {
namespace {

const std::string kBusy = "all nodes busy\r\n";
// IAC WILL ECHO, IAC WILL SGA, IAC DO SGA, IAC WILL BINARY, IAC DO BINARY.
const std::string kOpening =
    "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb" + kNul + "\xff\xfd" + kNul;

// --- the caller on a cooked pty as standard input/output -----------------------------------------

struct PtyVisit {
  PtyVisit() : door(dir) {}
  void Start() {
    DoorOptions o;
    o.callerOnPty = true;
    o.args = {"--line", "stdio", "1"};
    door.Start(o);
    ASSERT_TRUE(door.WaitForText(kNotice)) << door.received;
  }
  DataDir dir;
  DoorProcess door;
};

bool Cooked(const termios& m) {
  return (m.c_lflag & ICANON) && (m.c_lflag & ECHO) && (m.c_lflag & ISIG) && (m.c_iflag & ICRNL) &&
         (m.c_oflag & OPOST);
}

TEST(CookedPty, KeysArriveOneByOneEchoedOnceAndEnterWorks) {
  PtyVisit v;
  v.Start();
  const termios& before = v.door.callerModesAtStart;
  // The pty is the caller's line and nothing else: no sysop console is drawn on it.
  EXPECT_EQ(v.door.received.rfind("\x1b[0m\x1b[37m\x1b[40m\x1b[2JNOTICE!!", 0), 0u)
      << v.door.received;
  termios during;
  ASSERT_TRUE(v.door.CallerTermios(during));
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(during.c_iflag & ICRNL);
  EXPECT_FALSE(during.c_oflag & OPOST);

  v.door.Send("\r");
  ASSERT_TRUE(v.door.WaitForText(kNamePrompt)) << v.door.received;
  ASSERT_TRUE(v.door.WaitForText("_ ", 5000, v.door.received.find(kNamePrompt)));
  // Each key is answered on its own (a cooked line would hold it until a line end), echoed once
  // by the door in upper case (the tty's own echo would show it as typed).
  for (char key : std::string("bob")) {
    size_t mark = v.door.received.size();
    v.door.Send(std::string(1, key));
    std::string echo = std::string(1, static_cast<char>(key - 'a' + 'A')) + " " + kNul;
    ASSERT_TRUE(v.door.WaitForText(echo, 3000, mark)) << "key " << key;
    EXPECT_EQ(v.door.received.find(key, mark), std::string::npos) << "the tty echoed " << key;
  }
  v.door.Send("\r");  // with ICRNL left on, the door would see LF and never end the field
  ASSERT_TRUE(v.door.WaitForText(kMenuPrompt)) << v.door.received;
  v.door.Send("7");
  ASSERT_EQ(v.door.WaitExit(), 0);
  EXPECT_NE(v.door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
  EXPECT_EQ(v.door.received.find("\r\r\n"), std::string::npos) << "output went through ONLCR";
  EXPECT_EQ(v.door.received.find("\u2550"), std::string::npos)
      << "a console frame reached the caller";
  EXPECT_NE(v.door.received.find("\xcd\xcd\xcd"), std::string::npos) << "the menu's frame as CP437";
  EXPECT_EQ(v.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 500 ");

  termios after;
  ASSERT_TRUE(v.door.CallerTermios(after));
  EXPECT_TRUE(Cooked(before));
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(v.door.errors, "");
}

TEST(CookedPty, TheTtyIsRestoredWhenTheBbsEndsTheDoor) {
  PtyVisit v;
  v.Start();
  const termios& before = v.door.callerModesAtStart;
  v.door.Send("\r");
  ASSERT_TRUE(v.door.WaitForText(kNamePrompt));
  ::kill(v.door.pid(), SIGTERM);
  ASSERT_EQ(v.door.WaitExit(), 0);
  termios after;
  ASSERT_TRUE(v.door.CallerTermios(after));
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(v.door.errors, "");
}

// --- callers on sockets ------------------------------------------------------------------------

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size() || (n == 2 && b < 0xC2)) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST(TelnetSocket, ADoorStartedOnARawTelnetSocketNegotiatesAndTakesCrNulAsEnter) {
  DataDir dir;
  DoorProcess door(dir);
  DoorOptions o;
  o.args = {"--telnet", "1"};
  door.Start(o);
  ASSERT_TRUE(door.WaitForText(kNotice));
  EXPECT_EQ(door.received.substr(0, kOpening.size()), kOpening);
  door.Send("\xff\xfd\x01\xff\xfb\x1f\r" + kNul);  // DO ECHO, WILL NAWS, then ENTER as CR NUL
  ASSERT_TRUE(door.WaitForText(kNamePrompt)) << door.received;
  ASSERT_TRUE(door.WaitForText("_ ", 5000, door.received.find(kNamePrompt)));
  door.Send("b\xff\xfa\x1f" + kNul + "P" + kNul);  // a window size split across two packets
  ASSERT_TRUE(door.WaitForText("B " + kNul, 3000, door.received.find(kNamePrompt)));
  door.Send("\x19\xff\xf0ob\r\n");
  ASSERT_TRUE(door.WaitForText(kMenuPrompt)) << door.received;
  door.Send("7");
  ASSERT_EQ(door.WaitExit(), 0);
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 500 ");
}

// --- DOOR32.SYS: the BBS names the caller's descriptor ------------------------------------------

// A DOOR32.SYS as BBS software writes it: comm type, handle, speed, BBS, record, real name,
// handle (the name the door takes), security, minutes left, emulation, node.
std::string Door32(const std::string& type, const std::string& handle, const std::string& eol) {
  std::string out;
  for (const std::string& line :
       {type, handle, std::string("38400"), std::string("SOME BBS 1.0"), std::string("1"),
        std::string("John Smith"), std::string("Johnny"), std::string("100"), std::string("60"),
        std::string("1"), std::string("1")})
    out += line + eol;
  return out;
}

struct Door32Case {
  const char* label;
  std::string file, content;
  std::vector<std::string> options;  // before the drop file
  bool served;                       // the caller on fd 3 gets the visit
  bool telnet;                       // and it opens with the telnet negotiation
  std::string note;                  // on the sysop's console only
};

TEST(Door32, TheFileChoosesTheLineUnlessAnOptionDoes) {
  const std::string unusable = "is not an open socket or tty.";
  const Door32Case cases[] = {
      {"telnet socket, lower-case name, LF ends",
       "door32.sys",
       Door32("2", "3", "\n"),
       {},
       true,
       true,
       ""},
      {"comm type 0 with a live socket",
       "DOOR32.SYS",
       Door32("0", "3", "\r\n"),
       {},
       true,
       true,
       ""},
      {"serial: the descriptor without telnet",
       "DOOR32.SYS",
       Door32("1", "3", "\r\n"),
       {},
       true,
       false,
       ""},
      {"telnet with handle -1: the hint to connect out",
       "DOOR32.SYS",
       Door32("2", "-1", "\r\n"),
       {},
       false,
       false,
       "needs --line connect:HOST:PORT."},
      {"a handle that is not open",
       "DOOR32.SYS",
       Door32("2", "9", "\r\n"),
       {},
       false,
       false,
       unusable},
      {"a local logon (type 0, stdin is no socket)",
       "DOOR32.SYS",
       Door32("0", "0", "\r\n"),
       {},
       false,
       false,
       ""},
      {"--line wins over handle -1",
       "DOOR32.SYS",
       Door32("2", "-1", "\r\n"),
       {"--line", "fd:3"},
       true,
       false,
       ""},
      {"--line wins, --telnet adds telnet",
       "DOOR32.SYS",
       Door32("0", "7", "\r\n"),
       {"--line", "fd:3", "--telnet"},
       true,
       true,
       ""},
  };
  for (const Door32Case& c : cases) {
    SCOPED_TRACE(c.label);
    DataDir dir;
    dir.Write(c.file, c.content);
    DoorProcess door(dir);
    DoorOptions o;
    o.console = true;
    o.noLineOption = true;
    o.args = c.options;
    o.args.push_back(dir.path() + c.file);  // no port digit: the file names the line
    door.Start(o);
    ASSERT_TRUE(door.WaitForConsole(kNotice)) << door.console;
    if (c.served) {
      ASSERT_TRUE(door.WaitForText(kNotice)) << door.received;
      EXPECT_EQ(door.received.rfind(kOpening, 0) == 0, c.telnet);
      door.Send("\r");
      ASSERT_TRUE(door.WaitForText(kMenuPrompt)) << door.received;
      door.Send("7");
      ASSERT_EQ(door.WaitExit(), 0);
      EXPECT_NE(door.received.find("THANKS FOR PLAYING, JOHNNY,!"), std::string::npos);
    } else {
      if (!c.note.empty()) {
        EXPECT_TRUE(door.WaitForConsole(c.note)) << door.console;
      }
      door.SendConsole("\r");
      ASSERT_TRUE(door.WaitForConsole(kMenuPrompt)) << door.console;
      door.SendConsole("7");
      ASSERT_EQ(door.WaitExit(), 0);
      EXPECT_EQ(door.received, "") << "the caller's descriptor was written to";
    }
    EXPECT_EQ(door.console.find("DOOR32.SYS:") != std::string::npos, !c.note.empty());
    EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 13), "JOHNNY\r\n 500 ");
  }
}

TEST(Door32, ABbsPtyNamedAsTheHandleIsTheLineAndNotTheConsole) {
  DataDir dir;
  dir.Write("door32.sys", Door32("2", "0", "\n"));
  DoorProcess door(dir);
  DoorOptions o;
  o.callerOnPty = true;
  o.args = {dir.path() + "door32.sys"};
  door.Start(o);
  ASSERT_TRUE(door.WaitForText(kNotice)) << door.received;
  EXPECT_EQ(door.received.rfind("\x1b[0m\x1b[37m\x1b[40m\x1b[2JNOTICE!!", 0), 0u)
      << "no telnet, no console";
  door.Send("\r");
  ASSERT_TRUE(door.WaitForText(kMenuPrompt)) << door.received;
  EXPECT_EQ(door.received.find("\u2550"), std::string::npos)
      << "a console frame reached the caller";
  door.Send("7");
  ASSERT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, JOHNNY,!"), std::string::npos);
  termios after;
  ASSERT_TRUE(door.CallerTermios(after));
  EXPECT_EQ(after.c_lflag, door.callerModesAtStart.c_lflag);
  EXPECT_EQ(door.errors, "");
}

// --- the door's own listener -------------------------------------------------------------------

// An expect step: wait for the exact text, or fail the script naming it (a time-out or the
// connection closed first).
std::string ExpectText(const std::string& text) {
  return "expect {\n  -ex {" + text + "} {}\n  timeout { puts {MISSING " + text + "}; exit 1 }\n" +
         "  eof { puts {CLOSED BEFORE " + text + "}; exit 1 }\n}\n";
}

TEST(Listener, ARealTelnetClientPlaysAVisitToTheGoodbye) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  std::string port = std::to_string(listener.port());
  dir.Write("play.exp",
            "set timeout 10\n"
            "spawn telnet 127.0.0.1 " +
                port + "\n" + ExpectText(kNotice) + "send \"\\r\"\n" +
                ExpectText("ENTER YOUR NAME OR HANDLE:") + ExpectText("_ _ _ ") +
                "sleep 0.3\nsend \"bob\\r\"\n" + ExpectText("CHOOSE A PASSWORD:") +
                ExpectText("_ _ _ ") + "sleep 0.3\nsend \"Open Sesame\\r\"\n" +
                ExpectText("TYPE IT AGAIN:") + ExpectText("_ _ _ ") +
                "sleep 0.3\nsend \"Open Sesame\\r\"\n" + ExpectText(kMenuPrompt) +
                "sleep 0.3\nsend \"7\"\n"
                "set goodbye 0\n"
                "expect {\n"
                "  -ex {THANKS FOR PLAYING, BOB,!} { set goodbye 1; exp_continue }\n"
                "  eof {}\n"
                "  timeout { puts \"NOT CLOSED\"; exit 1 }\n"
                "}\n"
                "if {!$goodbye} { puts \"NO GOODBYE\"; exit 1 }\n"
                "puts \"PLAYED\"\n");
  std::string cmd = "cd '" + dir.path() + "' && timeout 60 expect -f play.exp > expect.log 2>&1";
  int rc = std::system(cmd.c_str());
  std::string log = dir.Read("expect.log");
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << log;
  EXPECT_NE(log.find("PLAYED"), std::string::npos) << log;
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 500 ");
  EXPECT_TRUE(listener.WaitForChildren(0));
  EXPECT_EQ(listener.Stop(), 0);
}

// Forty addresses of one network (a /24 here, as the sysop sets the prefix; an IPv6 /64 by
// default) count as one host: four are served, the rest hear the busy line; another network is
// served beside them.
TEST(Listener, FortyAddressesOfOneNetworkAreLimitedAsOne) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({"--ipv4-prefix", "24", "--max-per-address", "4"})) << listener.output;
  std::vector<std::unique_ptr<NetCaller>> callers;
  for (int i = 1; i <= 40; ++i) {
    const std::string from = "127.0.9." + std::to_string(i);
    callers.push_back(std::make_unique<NetCaller>(listener.port(), from.c_str()));
    ASSERT_GE(callers.back()->fd, 0);
  }
  int served = 0, busy = 0;
  for (auto& c : callers) {
    c->telnet = true;
    ASSERT_TRUE(c->WaitFor(kNotice, 10000) || c->WaitForClose(10000)) << c->got;
    served += c->got.find(kNotice) != std::string::npos;
    busy += c->got.find("all nodes busy") != std::string::npos;
  }
  EXPECT_EQ(served, 4);
  EXPECT_EQ(busy, 36);
  NetCaller other(listener.port(), "127.0.10.1");
  other.telnet = true;
  EXPECT_TRUE(other.WaitFor(kNotice, 10000)) << other.got;
  callers.clear();
  other.Hangup();
  EXPECT_EQ(listener.Stop(), 0);
}

// A caller who sends nothing but telnet commands (IAC NOP, without end) from the first byte,
// through the terminal probe and the notice: the reads return after a bounded amount, so the
// inactivity time-out ends the visit on time; the CPU it cost is read from /proc.
TEST(Listener, AnEndlessStreamOfTelnetCommandsEndsAtTheIdleTimeOut) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({}, {{"MOONPURSE_IDLE_SECONDS", "2"}})) << listener.output;
  const double cpuBefore = ProcessTreeCpuMs(listener.pid());
  NetCaller c(listener.port());
  std::string chunk;
  for (int i = 0; i < 32768; ++i) chunk += "\xff\xf1";
  const int64_t start = NowMs();
  while (!c.closed && NowMs() - start < 30000) {
    if (::send(c.fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
        errno != EAGAIN)
      break;
    c.Pump(0);
  }
  EXPECT_TRUE(c.WaitForClose(5000));
  const int64_t lasted = NowMs() - start;
  EXPECT_LT(lasted, 15000) << "the visit outlived its idle bound";
  EXPECT_TRUE(listener.WaitForOutput(" inactivity ", 1)) << listener.output;
  ASSERT_TRUE(listener.WaitForChildren(0));
  const double cpuMs = ProcessTreeCpuMs(listener.pid()) - cpuBefore;
#ifndef MOONPURSE_SANITIZED_DOOR  // the sanitizers' runtime doubles what a byte costs: not the door's own
  EXPECT_LT(cpuMs, static_cast<double>(lasted))
      << "the flood cost " << cpuMs << " ms of CPU in " << lasted << " ms";
#endif
  RecordProperty("flood_cpu_ms", std::to_string(static_cast<int>(cpuMs)));
  EXPECT_EQ(listener.Stop(), 0);
}

TEST(Listener, FortyCallersWithALimitOfThirtyTwo) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({"--max-callers", "32", "--max-per-address", "40"}))
      << listener.output;
  std::vector<std::unique_ptr<NetCaller>> callers;
  for (int i = 0; i < 40; ++i) {
    callers.push_back(std::make_unique<NetCaller>(listener.port()));
    ASSERT_GE(callers.back()->fd, 0);
  }
  // Every caller hears either the notice or the busy line.
  int64_t end = NowMs() + 20000;
  auto decided = [](const NetCaller& c) {
    return c.got.find(kNotice) != std::string::npos || c.got.find(kBusy) != std::string::npos;
  };
  while (NowMs() < end &&
         !std::all_of(callers.begin(), callers.end(), [&](const auto& c) { return decided(*c); })) {
    for (auto& c : callers)
      if (!decided(*c)) c->Pump(5);
  }
  std::vector<NetCaller*> served, busy;
  for (auto& c : callers) {
    if (c->got.find(kNotice) != std::string::npos) served.push_back(c.get());
    if (c->got == kBusy) busy.push_back(c.get());
  }
  ASSERT_EQ(served.size(), 32u);
  ASSERT_EQ(busy.size(), 8u);
  for (NetCaller* c : busy) EXPECT_TRUE(c->WaitForClose()) << "a busy caller was left open";
  for (NetCaller* c : served) EXPECT_EQ(c->got.substr(0, kOpening.size()), kOpening);
  EXPECT_TRUE(listener.WaitForChildren(32));

  // Each served caller refuses at the notice and is handed back; then nothing is left running.
  for (NetCaller* c : served) c->Send("q");
  for (NetCaller* c : served) {
    EXPECT_TRUE(c->WaitFor("Now returning to ")) << c->got;
    EXPECT_TRUE(c->WaitForClose());
  }
  EXPECT_TRUE(listener.WaitForChildren(0)) << listener.Children().size() << " still there";

  // With the nodes free again, the next caller is served.
  NetCaller next(listener.port());
  EXPECT_TRUE(next.WaitFor(kNotice));
  next.Send("q");
  EXPECT_TRUE(next.WaitForClose());
  EXPECT_TRUE(listener.WaitForChildren(0));
  EXPECT_EQ(listener.Stop(), 0);
}

// Sockets that send nothing hold a node each until the notice times out: one host gets four.
TEST(Listener, FortySocketsFromOneAddressTakeFourNodes) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({"--max-callers", "32"})) << listener.output;
  std::vector<std::unique_ptr<NetCaller>> callers;
  for (int i = 0; i < 40; ++i) {
    callers.push_back(std::make_unique<NetCaller>(listener.port()));
    ASSERT_GE(callers.back()->fd, 0);
  }
  auto decided = [](const NetCaller& c) {
    return c.got.find(kNotice) != std::string::npos || c.got.find(kBusy) != std::string::npos;
  };
  int64_t end = NowMs() + 20000;
  while (NowMs() < end &&
         !std::all_of(callers.begin(), callers.end(), [&](const auto& c) { return decided(*c); })) {
    for (auto& c : callers)
      if (!decided(*c)) c->Pump(5);
  }
  size_t served = 0, busy = 0;
  for (auto& c : callers) {
    served += c->got.find(kNotice) != std::string::npos;
    busy += c->got == kBusy;
  }
  EXPECT_EQ(served, 4u);
  EXPECT_EQ(busy, 36u);
  // Another host is still served while the first holds its four.
  NetCaller other(listener.port(), "127.0.0.2");
  ASSERT_GE(other.fd, 0);
  EXPECT_TRUE(other.WaitFor(kNotice)) << other.got;
  EXPECT_TRUE(listener.WaitForChildren(5));
  callers.clear();
  other.Send("q");
  EXPECT_TRUE(other.WaitForClose());
  EXPECT_EQ(listener.Stop(), 0);
}

TEST(Listener, APerAddressLimitTurnsAwayTheHostsNextCaller) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({"--max-per-address", "2"})) << listener.output;
  std::vector<std::unique_ptr<NetCaller>> callers;
  for (int i = 0; i < 3; ++i) {
    callers.push_back(std::make_unique<NetCaller>(listener.port()));
    NetCaller& c = *callers.back();
    ASSERT_TRUE(i < 2 ? c.WaitFor(kNotice) : c.WaitForClose()) << i << ": " << c.got;
  }
  EXPECT_EQ(callers[2]->got, kBusy);
  callers[0]->Hangup();
  ASSERT_TRUE(listener.WaitForChildren(1));
  NetCaller next(listener.port());
  EXPECT_TRUE(next.WaitFor(kNotice));
  EXPECT_EQ(listener.Stop(), 0);
}

TEST(Listener, SigtermStopsTheListenerAndEveryVisit) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  std::vector<std::unique_ptr<NetCaller>> callers;
  for (int i = 0; i < 3; ++i) {
    callers.push_back(std::make_unique<NetCaller>(listener.port()));
    ASSERT_TRUE(callers.back()->WaitFor(kNotice));
  }
  callers[0]->Send("\r\n");  // one caller is at the name prompt, the others at the notice
  ASSERT_TRUE(callers[0]->WaitFor(kNamePrompt));
  ASSERT_TRUE(listener.WaitForChildren(3));
  std::vector<pid_t> kids = listener.Children();
  EXPECT_EQ(listener.Stop(), 0);
  for (pid_t kid : kids)
    EXPECT_NE(::kill(kid, 0), 0) << "visit " << kid << " outlived the listener";
  for (auto& c : callers) EXPECT_TRUE(c->WaitForClose(2000));
}

TEST(Listener, BindsOnlyTheAddressGiven) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  char port[8];
  std::snprintf(port, sizeof port, ":%04X", listener.port());
  std::vector<std::string> listening;  // local addresses of sockets listening on the port
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string slot, local, remote, state;
      f >> slot >> local >> remote >> state;
      if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == port)
        listening.push_back(local);
    }
  }
  EXPECT_EQ(listening, std::vector<std::string>{std::string("0100007F") + port});
  EXPECT_EQ(listener.Stop(), 0);
}

// With no option the listener asks each caller's terminal before the notice and sends UTF-8 to
// the one that decodes it; --terminal and --utf8 choose without asking.
TEST(Listener, EachCallerGetsTheBoardsInWhatItsTerminalSpeaks) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string answer;  // to the cursor-position request; "" when none is asked
    bool utf8;
  } cases[] = {
      {"a UTF-8 terminal, asked", {}, "\x1b[1;2R", true},
      {"a CP437 terminal, asked", {}, "\x1b[1;3R", false},
      {"--utf8", {"--utf8"}, "", true},
      {"--terminal bbs", {"--terminal", "bbs"}, "", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    DataDir dir;
    ListenerProcess listener(dir);
    ASSERT_TRUE(listener.Start(k.options)) << listener.output;
    NetCaller c(listener.port());
    if (!k.answer.empty()) {
      ASSERT_TRUE(c.WaitFor("\x1b[6n"));
      c.Send(k.answer);
    }
    ASSERT_TRUE(c.WaitFor(kNotice));
    EXPECT_EQ(c.got.find("\x1b[6n") != std::string::npos, !k.answer.empty());
    c.Send("\r\n");
    ASSERT_TRUE(c.WaitFor(kNamePrompt));
    ASSERT_TRUE(c.WaitFor("_ ", 5000, c.got.find(kNamePrompt)));
    c.Send("bob\r\n");
    ASSERT_TRUE(c.ChoosePassword());
    ASSERT_TRUE(c.WaitFor(kMenuPrompt));
    ASSERT_EQ(c.got.substr(0, kOpening.size()), kOpening);
    std::string text = c.got.substr(c.got.find("NOTICE!!"));
    EXPECT_EQ(ValidUtf8(text), k.utf8);
    EXPECT_EQ(text.find("\u2550") != std::string::npos, k.utf8);  // the menu's double frame
    EXPECT_EQ(text.find("\xcd") != std::string::npos, !k.utf8);   // the same frame in CP437
    c.Send("7");
    EXPECT_TRUE(c.WaitForClose());
    EXPECT_EQ(listener.Stop(), 0);
  }
}

TEST(Listener, RefusesWhatItCannotServe) {
  DataDir dir;
  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  const Row rows[] = {
      {{"--listen", "localhost:2323"}, "bad --listen address 'localhost:2323'"},
      {{"--listen", "127.0.0.1:65536"}, "bad --listen address"},
      {{"--listen", "127.0.0.1:0", "--max-callers", "0"}, "bad --max-callers value '0'"},
      {{"--listen", "127.0.0.1:0", "DOOR.SYS", "1"}, "--listen takes no"},
      {{"--max-callers", "4", "1"}, "--max-callers goes with --listen"},
      {{"--listen", "127.0.0.1:0", "--max-per-address", "0"}, "bad --max-per-address value '0'"},
      {{"--max-per-address", "2", "1"}, "--max-per-address goes with --listen"},
      {{"--listen", "127.0.0.1:0", "--max-per-address", "x"}, "bad --max-per-address value 'x'"},
      {{"--listen-web", "localhost:8080"}, "bad --listen-web address 'localhost:8080'"},
      {{"--listen-web", "127.0.0.1:0", "--utf8"},
       "--listen-web takes no --telnet, --terminal or --utf8"},
      {{"--listen-web", "127.0.0.1:0", "--terminal", "bbs"},
       "--listen-web takes no --telnet, --terminal"},
      {{"--listen-web", "127.0.0.1:0", "--line", "stdio"}, "--listen-web takes no"},
      {{"--listen", "127.0.0.1:0", "--listen-web", "127.0.0.1:0"}, "one listening address only"},
      {{"--terminal", "vt52", "1"}, "bad --terminal value 'vt52'"},
  };
  for (const Row& r : rows) {
    std::string cmd = "'" + dir.binary() + "'";
    for (const std::string& a : r.args) cmd += " '" + a + "'";
    cmd += " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int rc = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(rc), 2) << cmd;
    EXPECT_NE(out.find(r.message), std::string::npos) << cmd << ": " << out;
  }
}

}  // namespace
}  // namespace mp::test

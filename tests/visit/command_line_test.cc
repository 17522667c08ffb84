// The door's command line over the real binary: every --line it cannot have ends the run at once
// with status 2 and one line, -h and -V are --help and --version, and a connect: line is the
// caller's line for a whole visit, refused or hung up.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/prompts.h"
#include "support/remote_caller.h"

namespace mp::test {
namespace {

// A loopback port where nothing listens: one the kernel gave out and that was closed again.
int ClosedPort() {
  int fd = ListenLoopback();
  int port = PortOf(fd);
  ::close(fd);
  return port;
}

TEST(CommandLine, ALineTheDoorCannotHaveEndsAtOnceWithStatusTwo) {
  DataDir dir;
  const std::string refused = "connect:127.0.0.1:" + std::to_string(ClosedPort());
  struct Row {
    std::vector<std::string> args;
    std::string message;  // the whole of the one line, before " (see --help)"
  };
  const Row rows[] = {
      {{"--line", "fd:99", "1"}, "moonpurse: --line fd:99: descriptor 99 is not open"},
      {{"--line", "fd:99"}, "moonpurse: --line fd:99: descriptor 99 is not open"},
      {{"--line", "/dev/nosuch", "1"},
       "moonpurse: --line /dev/nosuch: cannot open /dev/nosuch: No such file or directory"},
      {{"--line", "/dev/nosuch"},
       "moonpurse: --line /dev/nosuch: cannot open /dev/nosuch: No such file or directory"},
      {{"--line", "/dev/null", "1"},
       "moonpurse: --line /dev/null: /dev/null is not a terminal device"},
      {{"--line", refused, "1"},
       "moonpurse: --line " + refused + ": cannot connect to 127.0.0.1 port " + refused.substr(18) +
           ": Connection refused"},
      {{"--line", refused},
       "moonpurse: --line " + refused + ": cannot connect to 127.0.0.1 port " + refused.substr(18) +
           ": Connection refused"},
      {{"--line", "connect:127.0.0.1", "1"}, "moonpurse: bad --line value 'connect:127.0.0.1'"},
      {{"--line", "connect::23", "1"}, "moonpurse: bad --line value 'connect::23'"},
      {{"--line", "connect:127.0.0.1:0", "1"}, "moonpurse: bad --line value 'connect:127.0.0.1:0'"},
      {{"--line", "connect:127.0.0.1:65536"},
       "moonpurse: bad --line value 'connect:127.0.0.1:65536'"},
      {{"--line", "connect:127.0.0.1:2x"}, "moonpurse: bad --line value 'connect:127.0.0.1:2x'"},
      {{"--line", "fd:x", "1"}, "moonpurse: bad --line value 'fd:x'"},
      {{"--line"}, "moonpurse: --line needs a value (stdio, fd:N, a device or connect:HOST:PORT)"},
      {{"--ansi"}, "moonpurse: --json/--ansi goes with --scores"},
      {{"--league"}, "moonpurse: --league goes with --scores"},
      {{"--scores", "--league", "--board", "A"},
       "moonpurse: --league is the league of this data directory: no --board"},
      {{"--league-send", "--league-toss"},
       "moonpurse: --league-toss: one league command at a time"},
      {{"--league-keygen"}, "moonpurse: --league-keygen needs the key file's name"},
      {{"--league-toss", "--scores"},
       "moonpurse: a league command takes no other option, drop file or port"},
      {{"--scores", "--json", "--ansi"},
       "moonpurse: --ansi and the other form cannot both be given"},
      {{"--scores", "--line", "stdio"},
       "moonpurse: --scores takes no --line, --listen, drop file or port"},
      // A flag takes no "=value"; an option with a value takes one either way.
      {{"--telnet=1", "1"}, "moonpurse: unknown option '--telnet=1'"},
      {{"--nosuch", "1"}, "moonpurse: unknown option '--nosuch'"},
      {{"--terminal=sideways", "1"}, "moonpurse: bad --terminal value 'sideways'"},
      {{"--terminal"}, "moonpurse: --terminal needs a value (bbs, modern or auto)"},
      {{"--listen="}, "moonpurse: --listen= needs ADDR:PORT"},
      {{"--max-per-address"}, "moonpurse: --max-per-address needs a number"},
      // The port digit comes last: what follows it is no silent LOCAL visit.
      {{"DOOR.SYS", "1", "extra"}, "moonpurse: 'extra' after the port digit (it comes last)"},
      {{"--line", "stdio", "DOOR.SYS", "2", "x", "y"},
       "moonpurse: 'x y' after the port digit (it comes last)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args.back());
    CommandResult c = RunDoorCommand(dir, r.args);
    EXPECT_EQ(c.status, 2);
    EXPECT_EQ(c.errors, r.message + " (see --help)\n");
    EXPECT_EQ(c.output, "");  // nothing on standard output
  }
  EXPECT_FALSE(dir.Exists("SCORES.DAT"));
  EXPECT_FALSE(dir.Exists("ERRMESSA.GES"));
}

TEST(CommandLine, ShortHelpAndVersionAreTheLongOnes) {
  DataDir dir;
  CommandResult help = RunDoorCommand(dir, {"--help"}), h = RunDoorCommand(dir, {"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: moonpurse [OPTION]...", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--line connect:HOST:PORT"), std::string::npos);
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.output, help.output);
  CommandResult version = RunDoorCommand(dir, {"--version"}), v = RunDoorCommand(dir, {"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("moonpurse ", 0), 0u);
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.output, version.output);
}

// --- connect: the door dials the BBS ------------------------------------------------------------

TEST(ConnectLine, TheConnectionIsTheCallersLineForAWholeVisit) {
  DoorOptions o;
  o.callerConnects = true;
  RemoteCaller c(o);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  // No telnet on it: the first bytes are the notice's own.
  EXPECT_EQ(c.door.received.rfind("\x1b[0m\x1b[37m\x1b[40m\x1b[2JNOTICE!!", 0), 0u)
      << c.door.received;
  c.door.Send("7");
  EXPECT_EQ(c.door.WaitExit(), 0);
  EXPECT_NE(c.door.received.find("THANKS FOR PLAYING, BOB,!"), std::string::npos);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 500 ");
}

TEST(ConnectLine, ADoor32WithNoHandleIsServedOverTheConnectionWithTelnetWhenAsked) {
  DataDir dir;
  // Comm type 2 and handle -1, as a BBS writes it that waits for the door to connect.
  dir.Write("door32.sys",
            "2\r\n-1\r\n38400\r\nSOME BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n100\r\n60\r\n1\r\n1\r\n");
  DoorProcess door(dir);
  DoorOptions o;
  o.callerConnects = true;
  o.args = {"--telnet", dir.path() + "door32.sys"};  // no port digit: the file names the line
  door.Start(o);
  ASSERT_TRUE(door.WaitForText(kNotice)) << door.received;
  EXPECT_EQ(door.received.rfind("\xff\xfb\x01", 0), 0u) << "--telnet negotiates on the connection";
  door.Send("\r");
  ASSERT_TRUE(door.WaitForText(kMenuPrompt)) << door.received;
  door.Send("7");
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.received.find("THANKS FOR PLAYING, JOHNNY,!"), std::string::npos);
}

TEST(ConnectLine, AHangUpInAGameIsACarrierLoss) {
  DoorOptions o;
  o.callerConnects = true;
  o.console = true;
  RemoteCaller c(o);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  ASSERT_TRUE(c.Answer(kMenuPrompt, "2"));  // Lucky Dice
  ASSERT_TRUE(c.door.WaitForText("ENTER YOUR COMMAND : ", 5000, c.mark)) << c.door.received;
  c.door.CloseLine();
  EXPECT_EQ(c.door.WaitExit(3000), 0);
  EXPECT_TRUE(c.door.WaitForConsole("Loss of Carrier has been detected.")) << c.door.console;
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 500 \r\n");  // saved all the same
}

}  // namespace
}  // namespace mp::test

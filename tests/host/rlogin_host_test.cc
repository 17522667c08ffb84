// The door server over the real binary: a table of RLogin starts (good, slow, each field too long,
// no opening NUL, control bytes, no name, one that never ends, a board not listed), a window-size
// message and CR NUL in the middle of a visit, and two boards' callers of one name with two purses.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/prompts.h"

namespace mp::test {
namespace {

using namespace std::string_literals;

const std::string kNamePrompt = "ENTER YOUR NAME OR HANDLE:";
const std::string kWindow = "\xff\xffss\0\x19\0\x50\0\0\0\0"s;  // 25 rows, 80 columns

struct DoorServer {
  // ini: MOONPURSE.INI's text, written before the start ("": none).
  explicit DoorServer(const std::vector<std::string>& boards, const std::string& ini = "")
      : listener(dir) {
    if (!ini.empty()) dir.Write("MOONPURSE.INI", ini);
    listener.mode = "--listen-rlogin";
    std::vector<std::string> options;
    for (const std::string& b : boards) options.insert(options.end(), {"--rlogin-board", b});
    started = listener.Start(options);
  }
  DataDir dir;
  ListenerProcess listener;
  bool started = false;
};

// A caller from a board, up to the main menu: its start in pieces (a pause between them), then
// Enter at the notice the way a BBS passes a telnet caller's Enter on.
void ReachMenu(NetCaller& c, const std::vector<std::string>& pieces) {
  for (const std::string& p : pieces) {
    c.Send(p);
    ::usleep(150000);
  }
  ASSERT_TRUE(c.WaitFor(kNotice)) << c.got;
  EXPECT_EQ(c.got.substr(0, 1), "\0"s) << "the start is answered by one NUL";
  c.Send("\r\0"s);
  ASSERT_TRUE(c.WaitFor(kMenuPrompt, 5000, c.got.find(kNotice))) << c.got;
  EXPECT_EQ(c.got.find(kNamePrompt), std::string::npos);
}

TEST(RloginHost, StartsAreServedOrClosedWithOneLogLine) {
  DoorServer s({"BBS1=127.0.0.1"});
  ASSERT_TRUE(s.started) << s.listener.output;
  struct Row {
    const char* name;
    std::vector<std::string> pieces;
    const char* from;
    std::string logged;  // "" when the caller plays
    std::string told;    // what the caller is sent before the close
  };
  const std::string long32(33, 'x'), long64(65, 't');
  const std::vector<Row> rows = {
      {"good", {"\0Lucky Luke\0Luke Lucky\0ansi-bbs/115200\0"s}, "127.0.0.1", "", ""},
      {"slow", {"\0Sl"s, "ow Sam\0"s, "\0ans"s, "i/9600\0"s}, "127.0.0.1", "", ""},
      {"client user too long",
       {"\0"s + long32 + "\0b\0ansi\0"s},
       "127.0.0.1",
       "the client user is longer",
       ""},
      {"server user too long",
       {"\0a\0"s + long32 + "\0ansi\0"s},
       "127.0.0.1",
       "the server user is longer",
       ""},
      {"terminal too long",
       {"\0a\0b\0"s + long64 + "\0"s},
       "127.0.0.1",
       "the terminal type is longer",
       ""},
      {"no opening NUL",
       {"Lucky Luke\0b\0ansi\0"s},
       "127.0.0.1",
       "no NUL before the client user",
       ""},
      {"missing NULs, a line end",
       {"\0Lucky Luke\r\n"s},
       "127.0.0.1",
       "a control byte in the client user",
       ""},
      {"an escape in a name",
       {"\0Lu\x1b[2Jke\0b\0ansi\0"s},
       "127.0.0.1",
       "a control byte in the client user",
       ""},
      {"no name at all",
       {"\0  \0\0ansi\0"s},
       "127.0.0.1",
       "rlogin: no caller's name",
       "\0A name is needed"s},
      {"a board not listed",
       {"\0Lucky Luke\0b\0ansi\0"s},
       "127.0.0.2",
       "rlogin: not a listed board",
       ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    NetCaller c(s.listener.port(), r.from);
    const int port = PortOf(c.fd);
    if (r.logged.empty()) {
      ReachMenu(c, r.pieces);
      c.Send("7");
      ASSERT_TRUE(c.WaitForClose()) << c.got;
      ASSERT_TRUE(s.listener.WaitForOutput(":" + std::to_string(port) + " pid ", 1))
          << s.listener.output;
      EXPECT_NE(s.listener.output.find(":" + std::to_string(port) + " pid "), std::string::npos);
      continue;
    }
    for (const std::string& p : r.pieces) c.Send(p);
    ASSERT_TRUE(c.WaitForClose()) << c.got;
    EXPECT_EQ(c.got.substr(0, r.told.size()), r.told);
    EXPECT_EQ(c.got.find(kNotice), std::string::npos) << "a visit was started";
    ASSERT_TRUE(s.listener.WaitForOutput(":" + std::to_string(port) + " pid - rlogin: "))
        << s.listener.output;
    EXPECT_NE(s.listener.output.find(r.logged), std::string::npos) << s.listener.output;
  }
  EXPECT_NE(s.dir.Read("BBS1/SCORES.DAT").find("LUCKY LUKE\r\n 500 \r\nSLOW SAM\r\n 500 \r\n"),
            std::string::npos)
      << s.dir.Read("BBS1/SCORES.DAT");
  EXPECT_FALSE(s.dir.Exists("SCORES.DAT")) << "a board's caller played with the door's own purses";
}

TEST(RloginHost, AStartThatNeverEndsIsClosedAtItsDeadline) {
  DoorServer s({"BBS1=127.0.0.1"});
  ASSERT_TRUE(s.started) << s.listener.output;
  NetCaller c(s.listener.port());
  c.Send("\0Lucky Lu"s);
  ASSERT_TRUE(c.WaitForClose(15000));
  EXPECT_EQ(c.got, "");
  ASSERT_TRUE(s.listener.WaitForOutput("rlogin: start not finished in 10 s")) << s.listener.output;
  EXPECT_TRUE(s.listener.Children().empty());
}

// Window-size messages, whole or cut, and CR NUL at the game's prompts: never a key of the
// caller's (a stray key would ring the bell at the menu), one Enter each.
TEST(RloginHost, WindowSizeMessagesAreNoKeysAndCrNulIsOneEnter) {
  DoorServer s({"BBS1=127.0.0.1"});
  ASSERT_TRUE(s.started) << s.listener.output;
  NetCaller c(s.listener.port());
  ReachMenu(c, {"\0Lucky Luke\0\0ansi/38400\0"s + kWindow});
  size_t at = c.got.size();
  c.Send(kWindow.substr(0, 5));
  ::usleep(100000);
  c.Send(kWindow.substr(5) + "5");  // the top ten
  ASSERT_TRUE(c.WaitFor("Press [ENTER] to continue", 5000, at)) << c.got.substr(at);
  EXPECT_EQ(c.got.find('\a', at), std::string::npos) << "a window-size byte was taken as a key";
  at = c.got.size();
  c.Send("\r\0"s + kWindow);
  ASSERT_TRUE(c.WaitFor(kMenuPrompt, 5000, at)) << c.got.substr(at);
  ::usleep(300000);  // a second Enter, had the NUL been one, would leave the door here
  c.Send("7");
  ASSERT_TRUE(c.WaitFor("THANKS FOR PLAYING, LUCKY LUKE,!", 5000, at)) << c.got.substr(at);
  EXPECT_EQ(c.got.find('\a', at), std::string::npos);
}

// One name from two boards: two purses, each in its board's folder, each read by --scores --board.
TEST(RloginHost, TwoBoardsCallersOfOneNameHaveTwoPurses) {
  DoorServer s({"ONE=127.0.0.1", "TWO=127.0.0.2"});
  ASSERT_TRUE(s.started) << s.listener.output;
  ::mkdir((s.dir.path() + "ONE").c_str(), 0755);
  s.dir.Write("ONE/SCORES.DAT", "LUCKY LUKE\r\n 9000 \r\n");
  for (const char* from : {"127.0.0.1", "127.0.0.2"}) {
    NetCaller c(s.listener.port(), from);
    ReachMenu(c, {"\0Lucky Luke\0Luke\0ansi\0"s});
    c.Send("7");
    ASSERT_TRUE(c.WaitForClose()) << c.got;
  }
  ASSERT_TRUE(s.listener.WaitForOutput(" orderly ", 2)) << s.listener.output;
  EXPECT_EQ(s.dir.Read("ONE/SCORES.DAT").substr(0, 20), "LUCKY LUKE\r\n 9000 \r\n");
  EXPECT_EQ(s.dir.Read("TWO/SCORES.DAT").substr(0, 19), "LUCKY LUKE\r\n 500 \r\n");
  EXPECT_FALSE(s.dir.Exists("SCORES.DAT"));
  const CommandResult one = RunDoorCommand(s.dir, {"--scores", "--board", "one"});
  const CommandResult two = RunDoorCommand(s.dir, {"--scores", "--board", "TWO"});
  EXPECT_EQ(one.status, 0);
  EXPECT_NE(one.output.find("9,000"), std::string::npos) << one.output;
  EXPECT_NE(two.output.find("500"), std::string::npos) << two.output;
  EXPECT_EQ(two.output.find("9,000"), std::string::npos) << two.output;
  EXPECT_EQ(RunDoorCommand(s.dir, {"--scores", "--board", "../x"}).status, 2);
}

// The boards of the settings file, when the command line lists none.
TEST(RloginHost, BoardsComeFromTheSettingsFile) {
  DoorServer s({}, "[rlogin]\nboards = FILE1=127.0.0.1 FILE2=10.9.0.0/16\n");
  ASSERT_TRUE(s.started) << s.listener.output;
  NetCaller listed(s.listener.port());
  ReachMenu(listed, {"\0Lucky Luke\0\0ansi\0"s});
  listed.Send("7");
  ASSERT_TRUE(listed.WaitForClose());
  NetCaller other(s.listener.port(), "127.0.0.2");
  other.Send("\0Lucky Luke\0\0ansi\0"s);
  ASSERT_TRUE(other.WaitForClose());
  ASSERT_TRUE(s.listener.WaitForOutput("rlogin: not a listed board")) << s.listener.output;
  EXPECT_TRUE(s.dir.Exists("FILE1/SCORES.DAT"));
  DataDir bad;
  bad.Write("MOONPURSE.INI", "[rlogin]\nboards = GOOD=127.0.0.1 BAD=nowhere\n");
  const CommandResult refused = RunDoorCommand(bad, {"--listen-rlogin", "127.0.0.1:0"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.output.find("bad entry 'BAD=nowhere'"), std::string::npos) << refused.output;
}

}  // namespace
}  // namespace mp::test

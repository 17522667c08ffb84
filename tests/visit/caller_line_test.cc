// Settling the caller's line before the terminal is made: the options' line, a DOOR32.SYS's first
// two lines and the port digit become one opened port, or a failure the visit ends with.
#include "visit/caller_line.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "port/system_clock.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

TEST(CallerLine, OptionsDropFileAndDigitBecomeOnePort) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  test::ScratchDir dir;
  const std::string fd = std::to_string(sv[0]);
  LineChoice none;
  LineChoice onFd;
  onFd.kind = LineChoice::Kind::Fd;
  onFd.fd = sv[0];
  const struct {
    const char* name;
    LineChoice options;
    std::string door32;  // the DOOR32.SYS's content; "" for none on the command line
    std::string digit;   // what follows it on the command line
    bool opened;
    int number;
    LineChoice::Kind kind;
    bool telnet;
    std::optional<int> failure;
    std::string noteStart;
  } cases[] = {
      {"no arguments: no line", none, "", "", true, 0, LineChoice::Kind::Default, false,
       std::nullopt, ""},
      {"the digit opens the options' line", onFd, "", "3", true, 3, LineChoice::Kind::Fd, false,
       std::nullopt, ""},
      {"DOOR32.SYS: telnet on its socket", none, "2\r\n" + fd + "\r\n", "", true, 1,
       LineChoice::Kind::Fd, true, std::nullopt, ""},
      {"DOOR32.SYS: serial on its socket", none, "1\r\n" + fd + "\r\n", "5", true, 1,
       LineChoice::Kind::Fd, false, std::nullopt, ""},
      {"DOOR32.SYS: the options' line wins", onFd, "2\r\n-1\r\n", "", true, 1, LineChoice::Kind::Fd,
       false, std::nullopt, ""},
      {"DOOR32.SYS: telnet without a handle", none, "2\r\n-1\r\n", "", true, 0,
       LineChoice::Kind::Default, false, std::nullopt,
       "DOOR32.SYS: comm handle -1 is not an open socket or tty.\nA BBS that listens"},
      {"DOOR32.SYS: one line only", none, "2\r\n", "1", false, 0, LineChoice::Kind::Default, false,
       kErrReadPastEnd, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    if (!c.door32.empty()) args.push_back(dir.Write("DOOR32.SYS", c.door32));
    if (!c.digit.empty()) args.push_back(c.digit);
    CallerLine line = SettleCallerLine(c.options, args, SystemClock());
    EXPECT_EQ(line.port.IsOpen(), c.opened);
    EXPECT_EQ(line.port.Number(), c.number);
    EXPECT_EQ(line.port.Choice().kind, c.kind);
    EXPECT_EQ(line.port.Choice().telnet, c.telnet);
    if (c.kind == LineChoice::Kind::Fd) {
      EXPECT_EQ(line.port.Choice().fd, sv[0]);
    }
    EXPECT_EQ(line.failure, c.failure);
    if (c.noteStart.empty()) {
      EXPECT_EQ(line.note, "");
    } else {
      EXPECT_EQ(line.note.substr(0, c.noteStart.size()), c.noteStart);
    }
    EXPECT_EQ(line.dropFilePath.empty(), c.door32.empty());
    if (line.port.IsOpen()) ClosePort(line.port);
  }
  ::close(sv[0]);
  ::close(sv[1]);
}

// With a --line, a command line without its port digit means that line (a drop file named whole);
// 0 still means no line. Without one, the last character is the digit as ever.
TEST(ParseCommandLine, ALineGivenNeedsNoPortDigit) {
  test::ScratchDir dir;
  const std::string drop = dir.Write("DOOR.SYS", "x\r\n");
  struct Row {
    std::vector<std::string> args;
    bool lineGiven;
    int port;
    bool dropFile;
  };
  const Row rows[] = {
      {{drop}, true, 1, true},      {{drop}, false, 0, false}, {{drop, "0"}, true, 0, true},
      {{drop, "3"}, true, 3, true}, {{}, true, 0, false},      {{}, false, 0, false},
  };
  for (const Row& r : rows) {
    const CallerCommandLine c = ParseCommandLine(r.args, r.lineGiven);
    EXPECT_EQ(c.portNumber, r.port) << r.args.size() << " " << r.lineGiven;
    EXPECT_EQ(!c.dropFilePath.empty(), r.dropFile) << r.args.size() << " " << r.lineGiven;
  }
  EXPECT_EQ(AfterThePortDigit({drop, "1", "extra"}), "extra");
  EXPECT_EQ(AfterThePortDigit({drop, "1"}), std::nullopt);
  EXPECT_EQ(AfterThePortDigit({"1"}), std::nullopt);
}

}  // namespace
}  // namespace mp

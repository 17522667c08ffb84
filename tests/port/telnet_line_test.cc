// The telnet layer: what the caller's bytes become (fed in chunks, as reads deliver them), what the
// door's output becomes, and the negotiation on both sides.
#include "port/telnet_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "port/port.h"
#include "support/fake_line.h"

namespace mp {
namespace {

using test::FakeLine;

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// The opening negotiation: IAC WILL ECHO, IAC WILL SGA, IAC DO SGA, IAC WILL BINARY, IAC DO BINARY.
const std::string kOpening = B({255, 251, 1, 255, 251, 3, 255, 253, 3, 255, 251, 0, 255, 253, 0});

struct Wrapped {
  Wrapped() {
    auto inner = std::make_unique<FakeLine>();
    fake = inner.get();
    line = MakeTelnetLine(std::move(inner));
  }
  // Everything the door reads after the chunk arrived.
  std::string Deliver(const std::string& chunk) {
    fake->ready += chunk;
    std::string got;
    char buf[64];
    while (size_t n = line->ReadAvailable(buf, sizeof buf)) got.append(buf, n);
    return got;
  }
  FakeLine* fake;
  std::unique_ptr<Line> line;
};

struct Step {
  std::string chunk;     // what one read delivers
  std::string expected;  // what the door reads from it
};

struct InputCase {
  const char* name;
  std::vector<Step> steps;
};

TEST(TelnetLine, CallerInputFedInChunks) {
  const std::string nul(1, '\0');
  const std::string naws = B({255, 250, 31, 0, 80, 0, 25, 255, 240});  // width 80, height 25
  const std::vector<InputCase> cases = {
      {"CR LF is one CR", {{"bob\r\n", "bob\r"}}},
      {"CR NUL is one CR", {{"bob\r" + nul, "bob\r"}}},
      {"a lone CR stays", {{"a\rb", "a\rb"}, {"\r", "\r"}}},
      {"CR then LF in the next read", {{"bob\r", "bob\r"}, {"\n7", "7"}}},
      {"CR then NUL in the next read", {{"\r", "\r"}, {nul, ""}, {"x", "x"}}},
      {"two ENTERs", {{"\r\n\r\n", "\r\r"}, {"\r\r", "\r\r"}}},
      {"a bare LF is not an end of line", {{"a\nb", "a\nb"}}},
      {"NUL not after CR stays", {{"a" + nul, "a" + nul}}},
      {"IAC IAC is one 0xFF", {{B({'a', 255, 255, 'b'}), B({'a', 255, 'b'})}}},
      {"IAC IAC split", {{B({'a', 255}), "a"}, {B({255, 'b'}), B({255, 'b'})}}},
      {"IAC WILL BINARY while typing", {{B({'a', 'b', 255, 251, 0, 'c', 'd'}), "abcd"}}},
      {"IAC WILL BINARY split three ways",
       {{B({'a', 'b', 255}), "ab"}, {B({251}), ""}, {B({0, 'c'}), "c"}}},
      {"NAWS whole", {{"x" + naws + "y", "xy"}}},
      {"NAWS split across three reads",
       {{"x" + naws.substr(0, 4), "x"}, {naws.substr(4, 4), ""}, {naws.substr(8) + "y", "y"}}},
      {"an escaped 0xFF inside a subnegotiation",
       {{B({255, 250, 31, 0, 255, 255, 0, 25, 255, 240, 'z'}), "z"}}},
      {"IAC NOP and IAC AYT vanish", {{B({'q', 255, 241, 255, 246, 'r'}), "qr"}}},
      {"CR, a command, then LF: still one ENTER", {{B({'\r', 255, 241, '\n'}), "\r"}}},
  };
  for (const InputCase& c : cases) {
    Wrapped w;
    for (size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(w.Deliver(c.steps[i].chunk), c.steps[i].expected) << c.name << ", read " << i + 1;
  }
}

// The caller announcing compression of his own stream (IAC SB COMPRESS2 IAC SE): the door never
// starts inflating, so what follows is read as the plain bytes it is, wherever the reads split
// the announcement. (Inflating "abc" would fail and end the line.)
TEST(TelnetLine, CompressionIsNeverStarted) {
  const std::string sb = B({255, 250, 86, 255, 240});
  for (size_t k = 0; k <= sb.size(); ++k) {
    Wrapped w;
    EXPECT_EQ(w.Deliver("x" + sb.substr(0, k)), "x") << "split after byte " << k;
    EXPECT_EQ(w.Deliver(sb.substr(k) + "abc"), "abc") << "split after byte " << k;
    EXPECT_TRUE(w.line->CarrierPresent());
  }
  // COMPRESS2 named where it is not the subnegotiation's option is left alone.
  const std::vector<InputCase> cases = {
      {"a negotiation of option 255, then SB and 86 as data",
       {{B({255, 251, 255, 250, 86, 'k'}), B({250, 86, 'k'})}}},
      {"IAC IAC, then SB and 86 as data", {{B({255, 255, 250, 86}), B({255, 250, 86})}}},
      {"86 as a byte of another subnegotiation", {{B({255, 250, 31, 86, 255, 240, 'q'}), "q"}}},
  };
  for (const InputCase& c : cases) {
    Wrapped w;
    for (size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(w.Deliver(c.steps[i].chunk), c.steps[i].expected) << c.name << ", read " << i + 1;
  }
}

TEST(TelnetLine, OutputDoublesIacAndChangesNothingElse) {
  Wrapped w;
  w.fake->sent.clear();
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  ASSERT_TRUE(w.line->Write(all));
  std::string expected = all.substr(0, 255) + B({255, 255});
  EXPECT_EQ(w.fake->sent, expected);
  w.fake->sent.clear();
  ASSERT_TRUE(w.line->Write(B({255, 255, 'x', '\r', '\n', 255})));
  EXPECT_EQ(w.fake->sent, B({255, 255, 255, 255, 'x', '\r', '\n', 255, 255}));
}

TEST(TelnetLine, NegotiatesAtOnceAndRefusesWhatItDoesNotDo) {
  Wrapped w;
  EXPECT_EQ(w.fake->sent, kOpening);
  w.fake->sent.clear();
  // The caller agrees to everything asked: nothing more is said (no negotiation loop).
  EXPECT_EQ(w.Deliver(B({255, 253, 1, 255, 253, 3, 255, 251, 3, 255, 253, 0, 255, 251, 0})), "");
  EXPECT_EQ(w.fake->sent, "");
  // Terminal type and window size are offered or asked for: both refused, the typing goes on.
  EXPECT_EQ(w.Deliver(B({255, 253, 24, 'k', 255, 251, 31})), "k");
  EXPECT_EQ(w.fake->sent, B({255, 252, 24, 255, 254, 31}));
}

TEST(TelnetLine, ThroughThePortOnASocket) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  Port port;
  LineChoice choice;
  choice.kind = LineChoice::Kind::Fd;
  choice.fd = sv[1];
  choice.telnet = true;
  ASSERT_TRUE(OpenPort(port, choice, 1));
  char buf[64];
  ssize_t n = ::read(sv[0], buf, sizeof buf);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), kOpening);

  const std::string typed = B({255, 253, 1, 'y', '\r', '\n'});
  ASSERT_EQ(::write(sv[0], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  pollfd p{PortPollFd(port), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  EXPECT_EQ(CharsWaiting(port), 2u);
  EXPECT_EQ(ReadChar(port), 'y');
  EXPECT_EQ(ReadChar(port), '\r');

  SendString(port, B({'a', 255}));
  FlushOutput(port);
  n = ::read(sv[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n > 0 ? n : 0)), B({'a', 255, 255}));
  ClosePort(port);
  ::close(sv[0]);
  ::close(sv[1]);
}

}  // namespace
}  // namespace mp

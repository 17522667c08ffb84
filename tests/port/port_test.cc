// The port component over real descriptors: a socketpair and a pty stand in for the caller.
#include "port/port.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace mp {
namespace {

struct SocketCaller {
  SocketCaller() {
    int sv[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    caller = sv[0];
    door = sv[1];
    LineChoice choice;
    choice.kind = LineChoice::Kind::Fd;
    choice.fd = door;
    port.onCarrierLoss = [this] { ++events; };
    EXPECT_TRUE(OpenPort(port, choice, 1));
  }
  ~SocketCaller() {
    ClosePort(port);
    if (caller >= 0) ::close(caller);
    ::close(door);
  }
  std::string ReadCaller(size_t want, int timeoutMs = 2000) {
    std::string got;
    while (got.size() < want) {
      pollfd p{caller, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) break;
      char buf[8192];
      ssize_t n = ::read(caller, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  void Type(std::string_view s) {
    ASSERT_EQ(::write(caller, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // What the door's input wait does: poll the line, and mark it readable when poll says so.
  void DoorWaits() {
    pollfd p{PortPollFd(port), POLLIN, 0};
    if (p.fd >= 0 && ::poll(&p, 1, 2000) > 0 && p.revents) MarkLineReadable(port);
  }
  int caller, door;
  Port port;
  int events = 0;
};

TEST(Port, OutputIsCollectedUntilFlushedInOneWrite) {
  SocketCaller c;
  for (int i = 0; i < 200; ++i) SendString(c.port, "\x1b[1;1Hx");
  EXPECT_EQ(c.port.GetLine()->WriteCalls(), 0);
  FlushOutput(c.port);
  EXPECT_EQ(c.port.GetLine()->WriteCalls(), 1);
  EXPECT_EQ(c.ReadCaller(1400).size(), 1400u);
}

TEST(Port, ALargeScreenLeavesInFourKilobyteWrites) {
  SocketCaller c;
  std::thread reader([&] { c.ReadCaller(10000); });
  for (int i = 0; i < 100; ++i) SendString(c.port, std::string(100, 'a'));
  FlushOutput(c.port);
  reader.join();
  EXPECT_LE(c.port.GetLine()->WriteCalls(), 3);
}

TEST(Port, ReceivedBytesAreBufferedAndReadInOrder) {
  SocketCaller c;
  c.Type("abc");
  ::usleep(20000);
  EXPECT_EQ(CharsWaiting(c.port), 3u);
  EXPECT_EQ(ReadChar(c.port), 'a');
  EXPECT_EQ(CharsWaiting(c.port), 2u);
  EXPECT_EQ(ReadChar(c.port), 'b');
  EXPECT_EQ(ReadChar(c.port), 'c');
  EXPECT_EQ(CharsWaiting(c.port), 0u);
  EXPECT_EQ(ReadChar(c.port), 0);
}

TEST(Port, XonXoffNeverReachReadCharAndXoffHoldsOutput) {
  SocketCaller c;
  c.Type(
      "a\x13"
      "b");
  ::usleep(20000);
  EXPECT_EQ(CharsWaiting(c.port), 2u);
  EXPECT_TRUE(c.port.HeldByCaller());
  std::thread resume([&] {
    ::usleep(100000);
    c.Type("\x11");
  });
  SendString(c.port, "held");
  FlushOutput(c.port);  // blocks until XON arrives
  resume.join();
  EXPECT_FALSE(c.port.HeldByCaller());
  EXPECT_EQ(c.ReadCaller(4), "held");
  EXPECT_EQ(ReadChar(c.port), 'a');
  EXPECT_EQ(ReadChar(c.port), 'b');
}

TEST(Port, AFullReceiveBufferSendsXoffOnceThenXonWhenDrained) {
  SocketCaller c;
  c.Type(std::string(800, 'k'));
  ::usleep(30000);
  EXPECT_EQ(CharsWaiting(c.port), 800u);
  EXPECT_EQ(c.ReadCaller(1), "\x13");
  while (CharsWaiting(c.port) >= 256) ReadChar(c.port);
  EXPECT_EQ(c.ReadCaller(1), "\x11");
}

TEST(Port, PeerClosingIsACarrierLoss) {
  SocketCaller c;
  EXPECT_EQ(CharsWaiting(c.port), 0u);
  EXPECT_EQ(c.events, 0);
  ::close(c.caller);
  c.caller = -1;
  c.DoorWaits();
  EXPECT_EQ(CharsWaiting(c.port), 0u);
  EXPECT_GE(c.events, 1);
  int before = c.events;
  SendString(c.port, "gone");
  EXPECT_GT(c.events, before);
}

// A caller who types and hangs up at once: the line stays readable, first with the bytes, then
// with its end. The bytes are taken; the end is the carrier loss at the next wait, and the line
// is not read again after it.
TEST(Port, BytesThenEndOfFileAreTakenThenTheCarrierIsLost) {
  SocketCaller c;
  EXPECT_EQ(CharsWaiting(c.port), 0u);  // drained at open
  c.Type("7\r");
  ::shutdown(c.caller, SHUT_WR);
  c.DoorWaits();
  ASSERT_EQ(CharsWaiting(c.port), 2u);
  EXPECT_EQ(ReadChar(c.port), '7');
  EXPECT_EQ(ReadChar(c.port), '\r');
  EXPECT_EQ(c.events, 0);
  c.DoorWaits();
  EXPECT_EQ(CharsWaiting(c.port), 0u);
  EXPECT_GE(c.events, 1);
  EXPECT_EQ(PortPollFd(c.port), -1);  // nothing left to wait for: no wait can spin on it
}

TEST(Port, WriteToAClosedPeerIsACarrierLossNotASignal) {
  SocketCaller c;
  ::close(c.caller);
  c.caller = -1;
  SendString(c.port, "bytes nobody reads");
  FlushOutput(c.port);  // EPIPE: SIGPIPE is not raised on this line
  EXPECT_TRUE(c.port.CarrierLost());
}

TEST(Port, PortZeroSendsNothingAndReceivesNothing) {
  Port p;
  ASSERT_TRUE(OpenPort(p, {}, 0));
  SendString(p, "nothing");
  EXPECT_EQ(p.Collected(), "");
  EXPECT_EQ(CharsWaiting(p), 0u);
  ClosePort(p);
}

TEST(Port, AttyLineIsRawDuringTheVisitAndRestoredAtClose) {
  int master, slave;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before;
  tcgetattr(slave, &before);
  ASSERT_TRUE(before.c_lflag & ECHO);
  Port p;
  LineChoice choice;
  choice.kind = LineChoice::Kind::Fd;
  choice.fd = slave;
  ASSERT_TRUE(OpenPort(p, choice, 1));
  termios during;
  tcgetattr(slave, &during);
  EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_FALSE(during.c_iflag & ICRNL);
  EXPECT_FALSE(during.c_oflag & OPOST);
  EXPECT_EQ(cfgetospeed(&during), cfgetospeed(&before));
  ASSERT_EQ(::write(master, "\r", 1), 1);
  ::usleep(20000);
  ASSERT_EQ(CharsWaiting(p), 1u);
  EXPECT_EQ(ReadChar(p), '\r');  // no CR/LF translation
  ClosePort(p);
  termios after;
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace mp

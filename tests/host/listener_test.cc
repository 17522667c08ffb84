// The listeners under a burst: a thousand callers connecting at once, through the telnet listener
// and the web host, each get a node's notice or the busy message; none is left silent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/door_process.h"

namespace mp::test {
namespace {

const std::string kNotice = "Press [Q] to Quit, or [ENTER] to Play...";
const std::string kBusy = "all nodes busy";

struct BurstCaller {
  int fd = -1;
  bool sentHead = false;
  bool ended = false;
  std::string raw;  // as received
  std::string got;  // the text: a web caller's frames taken apart
};

// From 127.0.0.3 and a port of its own below the kernel's range for ephemeral ports: the burst
// takes none of the ports that the tests running meanwhile have the kernel pick for them.
int ConnectWithoutWaiting(int port, int fromPort) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int one = 1;
  (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);  // past runs' TIME_WAIT
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_port = htons(static_cast<uint16_t>(fromPort));
  from.sin_addr.s_addr = htonl(0x7f000003);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
    from.sin_port = 0;
    (void)::bind(fd, reinterpret_cast<sockaddr*>(&from),
                 sizeof from);  // a failure shows at connect
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  (void)::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // in progress: poll says when
  return fd;
}

// The payloads of the server's (unmasked) frames after the handshake's head, as far as they came.
void TakeFrames(BurstCaller& c) {
  size_t at = c.raw.find("\r\n\r\n");
  if (at == std::string::npos) return;
  std::string text = c.raw.substr(0, at + 4);
  for (size_t p = at + 4; p + 2 <= c.raw.size();) {
    auto b = [&](size_t i) { return static_cast<uint8_t>(c.raw[i]); };
    uint64_t length = b(p + 1) & 0x7f;
    size_t head = 2;
    if (length == 126) {
      if (p + 4 > c.raw.size()) break;
      length = uint64_t{b(p + 2)} << 8 | b(p + 3);
      head = 4;
    } else if (length == 127) {
      break;  // the door never sends one this long
    }
    if (p + head + length > c.raw.size()) break;
    if ((b(p) & 0x0f) <= 2) text += c.raw.substr(p + head, length);
    p += head + length;
  }
  c.got = text;
}

struct BurstCase {
  const char* mode;
  bool web;
};

class ListenerBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ListenerBurst, EveryCallerOfAThousandGetsTheNoticeOrTheBusyMessage) {
  constexpr int kCallers = 1000;
  constexpr int kNodes = 16;
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < kCallers + 100) GTEST_SKIP() << "too few descriptors for the burst";

  DataDir dir;
  ListenerProcess listener(dir);
  listener.mode = GetParam().mode;
  ASSERT_TRUE(listener.Start(
      {"--max-callers", std::to_string(kNodes), "--max-per-address", std::to_string(kNodes)}))
      << listener.output;
  const std::string upgrade =
      "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  std::vector<BurstCaller> callers(kCallers);
  for (size_t i = 0; i < callers.size(); ++i)
    callers[i].fd = ConnectWithoutWaiting(listener.port(),
                                          (GetParam().web ? 22000 : 20000) + static_cast<int>(i));

  auto answered = [](const BurstCaller& c) {
    return c.got.find(kNotice) != std::string::npos || c.got.find(kBusy) != std::string::npos;
  };
  // Generous: a caller still silent at the end was dropped.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<BurstCaller*> who;
    for (BurstCaller& c : callers) {
      if (c.ended || answered(c)) continue;
      const bool sending = GetParam().web && !c.sentHead;
      fds.push_back({c.fd, static_cast<short>(sending ? POLLOUT : POLLIN), 0});
      who.push_back(&c);
    }
    if (fds.empty() || std::chrono::steady_clock::now() >= end) break;
    if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!fds[k].revents) continue;
      BurstCaller& c = *who[k];
      if (GetParam().web && !c.sentHead) {
        c.sentHead = ::send(c.fd, upgrade.data(), upgrade.size(), MSG_NOSIGNAL) ==
                     static_cast<ssize_t>(upgrade.size());
        c.ended = !c.sentHead;
        continue;
      }
      char buf[16384];
      const ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) {
        c.ended = n == 0 || errno != EAGAIN;
        continue;
      }
      c.raw.append(buf, static_cast<size_t>(n));
      if (GetParam().web)
        TakeFrames(c);
      else
        c.got = c.raw;
    }
  }
  int served = 0, busy = 0, silent = 0;
  for (BurstCaller& c : callers) {
    served += c.got.find(kNotice) != std::string::npos;
    busy += c.got.find(kBusy) != std::string::npos;
    silent += !answered(c);
  }
  EXPECT_EQ(silent, 0) << served << " served, " << busy << " told busy";
  EXPECT_EQ(served, kNodes);
  EXPECT_EQ(served + busy, kCallers);
  for (BurstCaller& c : callers) ::close(c.fd);
  EXPECT_EQ(listener.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachListener, ListenerBurst,
                         ::testing::Values(BurstCase{"--listen", false},
                                           BurstCase{"--listen-web", true}),
                         [](const auto& info) {
                           return std::string(info.param.web ? "Web" : "Telnet");
                         });

}  // namespace
}  // namespace mp::test

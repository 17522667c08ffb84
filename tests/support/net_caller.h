// A caller on a TCP socket to the door's listener or a BBS: sends keys, collects what arrives,
// notices the far end closing. A BBS that speaks telnet and asks where the cursor is can be
// answered as a terminal would (Telnet()).
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "support/door_process.h"
#include "support/test_clock.h"

namespace mp::test {

struct NetCaller {
  // from: the loopback address the caller connects from (any of 127.0.0.0/8).
  explicit NetCaller(int port, const char* from = "127.0.0.1") : fd(ConnectLoopback(port, from)) {}
  ~NetCaller() { Hangup(); }
  NetCaller(const NetCaller&) = delete;
  NetCaller& operator=(const NetCaller&) = delete;

  void Send(const std::string& s) {
    if (fd >= 0) {
      EXPECT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
    }
  }
  // Reads what has arrived within timeoutMs; false once the far end closed.
  bool Pump(int timeoutMs) {
    if (fd < 0 || closed) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[16384];
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      if (telnet)
        Telnet(std::string(buf, static_cast<size_t>(n)));
      else
        got.append(buf, static_cast<size_t>(n));
      return true;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed = true;
    return !closed;
  }
  bool WaitFor(const std::string& text, int timeoutMs = 5000, size_t from = 0) {
    int64_t end = NowMs() + timeoutMs;
    while (got.find(text, from) == std::string::npos) {
      if (NowMs() >= end || !Pump(20)) return got.find(text, from) != std::string::npos;
    }
    return true;
  }
  bool WaitForClose(int timeoutMs = 5000) {
    int64_t end = NowMs() + timeoutMs;
    while (!closed && NowMs() < end) Pump(20);
    return closed;
  }
  // Waits for the prompt after `mark` and the input field drawn after it, then types; mark moves
  // past the prompt.
  bool Answer(const std::string& prompt, const std::string& keys, size_t& mark,
              int timeoutMs = 10000) {
    if (!WaitFor(prompt, timeoutMs, mark)) return false;
    const size_t at = got.find(prompt, mark);
    if (!WaitFor("\x1b[47m _ ", timeoutMs, at + prompt.size())) return false;
    mark = at + prompt.size();
    Send(keys);
    return true;
  }
  // A new name's password at the door's own listener, chosen and typed again.
  bool ChoosePassword(const std::string& password = "secret") {
    size_t mark = got.rfind("ENTER YOUR NAME OR HANDLE:");
    if (mark == std::string::npos) mark = 0;
    return Answer("CHOOSE A PASSWORD:  ", password + "\r", mark) &&
           Answer("TYPE IT AGAIN:  ", password + "\r", mark);
  }
  void Hangup() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  // The telnet side of a terminal: BINARY, SGA and ECHO are agreed to, every other option
  // refused; commands are kept out of `got`, and a cursor-position query is answered.
  void Telnet(const std::string& bytes) {
    const char kIac = '\xff', kWill = '\xfb', kWont = '\xfc', kDo = '\xfd', kDont = '\xfe',
               kSb = '\xfa', kSe = '\xf0';
    for (char c : bytes) {
      pending += c;
      if (pending[0] != kIac) {
        got += c;
        pending.clear();
        if (got.size() >= 4 && got.compare(got.size() - 4, 4, "\x1b[6n") == 0) Send("\x1b[25;80R");
        continue;
      }
      if (pending.size() < 2) continue;
      char cmd = pending[1];
      if (cmd == kIac) {  // an escaped 0xFF
        got += kIac;
        pending.clear();
      } else if (cmd == kSb) {
        if (pending.size() >= 4 && pending[pending.size() - 2] == kIac && pending.back() == kSe)
          pending.clear();
      } else if (cmd == kWill || cmd == kWont || cmd == kDo || cmd == kDont) {
        if (pending.size() < 3) continue;
        char opt = pending[2];
        bool agreeable = opt == 0 || opt == 1 || opt == 3;  // BINARY, ECHO, SGA
        if (cmd == kWill) Send(std::string{kIac, agreeable ? kDo : kDont, opt});
        if (cmd == kDo) Send(std::string{kIac, agreeable && opt != 1 ? kWill : kWont, opt});
        pending.clear();
      } else {
        pending.clear();
      }
    }
  }

  int fd;
  std::string got;
  bool closed = false;
  bool telnet = false;  // answer telnet and cursor queries (Telnet())
  std::string pending;
};

}  // namespace mp::test

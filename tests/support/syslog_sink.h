// A stand-in for the system log: a unix datagram socket the door sends its records to through
// the test aid MOONPURSE_SYSLOG, for the tests that read what reached the log.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace mp::test {

// A unix datagram socket in a directory of its own, open to every user, as /dev/log is.
class SyslogSink {
 public:
  SyslogSink() {
    path = dir_.dir + "log";
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
      throw std::runtime_error("bind");
    ::chmod(path.c_str(), 0666);
  }
  ~SyslogSink() { ::close(fd_); }
  // The datagrams that arrive within the time (at least one awaited).
  std::vector<std::string> Receive(int timeoutMs = 3000) {
    std::vector<std::string> got;
    pollfd p{fd_, POLLIN, 0};
    while (::poll(&p, 1, got.empty() ? timeoutMs : 100) > 0) {
      char buf[2048];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.emplace_back(buf, static_cast<size_t>(n));
    }
    return got;
  }
  std::string path;

 private:
  ScratchDir dir_{0711};
  int fd_ = -1;
};

}  // namespace mp::test

// The descriptor line: the caller on standard input/output, an inherited socket or tty, or a
// serial device. A tty is put in raw mode for the visit; the descriptors are made non-blocking so
// that no read or write can hang the door, and everything is put back at close.
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "port/fd_line.h"
#include "port/raw_mode.h"
#include "port/signals.h"

namespace mp {

namespace {

enum class FdKind { Tty, Socket, Other };

FdKind KindOf(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode)) return FdKind::Socket;
  if (isatty(fd)) return FdKind::Tty;
  return FdKind::Other;
}

constexpr int kPtyGraceMs = 250;   // for the BBS behind a pty to read the goodbye
constexpr int kQueueCheckMs = 10;  // between looks at an output queue still draining

bool IsPtySlave(int fd) {
  struct stat st;
  constexpr unsigned kFirstPtySlaveMajor = 136, kPtySlaveMajors = 8;
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= kFirstPtySlaveMajor &&
         major(st.st_rdev) < kFirstPtySlaveMajor + kPtySlaveMajors;
}

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class FdLine : public Line {
 public:
  FdLine(int inFd, int outFd, bool owns, bool modemControl)
      : in_(inFd), out_(outFd), owns_(owns), modem_(modemControl), kind_(KindOf(inFd)) {
    inFlags_ = fcntl(in_, F_GETFL);
    outFlags_ = out_ == in_ ? inFlags_ : fcntl(out_, F_GETFL);
    if (inFlags_ >= 0) fcntl(in_, F_SETFL, inFlags_ | O_NONBLOCK);
    if (out_ != in_ && outFlags_ >= 0) fcntl(out_, F_SETFL, outFlags_ | O_NONBLOCK);
    if (kind_ == FdKind::Socket) {
      int one = 1;
      setsockopt(out_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // fails harmlessly on AF_UNIX
    }
    if (kind_ == FdKind::Tty && tcgetattr(in_, &saved_) == 0) {
      haveSaved_ = true;
      RegisterTtyRestore(in_, saved_);
      termios raw = RawMode(saved_);
      raw.c_iflag &= ~IXOFF;  // the door does XON/XOFF itself
      tcsetattr(in_, TCSANOW, &raw);
    }
  }
  ~FdLine() override { Close(); }

  int PollFd() const override { return closed_ || gone_ ? -1 : in_; }

  // EAGAIN is the line's word that the caller is still there with nothing more to say.
  size_t ReadAvailable(char* buf, size_t cap) override {
    drained_ = true;
    if (closed_ || gone_ || cap == 0) return 0;
    for (;;) {
      ssize_t n = ::read(in_, buf, cap);
      if (n > 0) {
        drained_ = static_cast<size_t>(n) < cap;
        return static_cast<size_t>(n);
      }
      if (n == 0) {
        gone_ = true;
        return 0;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) gone_ = true;
      return 0;
    }
  }

  bool Drained() const override { return drained_; }

  bool Write(std::string_view bytes) override {
    if (closed_ || gone_) return false;
    while (!bytes.empty()) {
      ++writes_;
      ssize_t n = kind_ == FdKind::Socket ? ::send(out_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                          : ::write(out_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p[2] = {{out_, POLLOUT, 0}, {SignalWakeFd(), POLLIN, 0}};
        int timeout = HangupSignalled() ? 500 : writeTimeoutMs;
        int r = ::poll(p, SignalWakeFd() >= 0 && !HangupSignalled() ? 2 : 1, timeout);
        if (r == 0 || (p[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
          gone_ = true;
          return false;
        }
        continue;
      }
      gone_ = true;  // EPIPE, ECONNRESET, EIO: the caller is gone
      return false;
    }
    return true;
  }

  bool CarrierPresent() override {
    if (closed_ || gone_) return false;
    if (modem_) {
      int status = 0;
      if (ioctl(in_, TIOCMGET, &status) == 0 && !(status & TIOCM_CAR)) return false;
    }
    return true;
  }

  void DropDtr() override {
    if (closed_) return;
    if (kind_ == FdKind::Tty) {
      int dtr = TIOCM_DTR;
      ioctl(out_, TIOCMBIC, &dtr);
    } else if (kind_ == FdKind::Socket) {
      ::shutdown(out_, SHUT_RDWR);
    }
  }

  void AwaitOutputSent(int maxMs) override {
    if (closed_ || gone_ || kind_ == FdKind::Other) return;
    if (kind_ == FdKind::Tty && IsPtySlave(out_)) {
      // A pty tells nothing of what its master has read: the BBS on the other side gets a moment
      // to carry the last bytes, cut short when it hangs up.
      WaitForHangup(std::min(maxMs, kPtyGraceMs));
      return;
    }
    const int64_t deadline = MonotonicMs() + maxMs;
    for (;;) {
      int queued = 0;
      if (::ioctl(out_, kind_ == FdKind::Socket ? SIOCOUTQ : TIOCOUTQ, &queued) != 0 || queued <= 0)
        return;
      const int64_t left = deadline - MonotonicMs();
      if (left <= 0 || WaitForHangup(static_cast<int>(std::min<int64_t>(left, kQueueCheckMs))))
        return;
    }
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    if (haveSaved_) tcsetattr(in_, TCSANOW, &saved_);
    if (inFlags_ >= 0) fcntl(in_, F_SETFL, inFlags_);
    if (out_ != in_ && outFlags_ >= 0) fcntl(out_, F_SETFL, outFlags_);
    if (owns_) {
      ::close(in_);
      if (out_ != in_) ::close(out_);
    }
  }

  long WriteCalls() const override { return writes_; }

 private:
  // Blocks up to ms; true when the line turned out hung up (the caller, or the BBS, is gone).
  bool WaitForHangup(int ms) {
    pollfd p{out_, 0, 0};
    if (::poll(&p, 1, ms) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      gone_ = true;
      return true;
    }
    return false;
  }

 private:
  int in_, out_;
  bool owns_, modem_;
  FdKind kind_;
  int inFlags_ = -1, outFlags_ = -1;
  bool haveSaved_ = false;
  termios saved_{};
  bool closed_ = false;
  bool gone_ = false;
  bool drained_ = false;
  long writes_ = 0;
};

}  // namespace

HandleKind DescribeHandle(int fd) {
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) return HandleKind::Closed;
  switch (KindOf(fd)) {
    case FdKind::Socket: return HandleKind::Socket;
    case FdKind::Tty: return tcgetsid(fd) != -1 ? HandleKind::ControllingTty : HandleKind::Tty;
    case FdKind::Other: break;
  }
  return HandleKind::Other;
}

std::unique_ptr<Line> MakeFdLine(int inFd, int outFd, bool ownsFds) {
  if (fcntl(inFd, F_GETFD) < 0 || (outFd != inFd && fcntl(outFd, F_GETFD) < 0)) return nullptr;
  return std::make_unique<FdLine>(inFd, outFd, ownsFds, false);
}

namespace {

std::unique_ptr<Line> DeviceLine(int fd, bool owns) {
  if (!isatty(fd)) return nullptr;
  int status = 0;
  bool modem = ioctl(fd, TIOCMGET, &status) == 0;
  return std::make_unique<FdLine>(fd, fd, owns, modem);
}

}  // namespace

std::unique_ptr<Line> OpenDeviceLine(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<Line> line = DeviceLine(fd, true);
  if (!line) ::close(fd);
  return line;
}

std::unique_ptr<Line> AdoptDeviceLine(int fd) { return DeviceLine(fd, false); }

}  // namespace mp

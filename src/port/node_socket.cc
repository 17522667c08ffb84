// The nodes' sockets: AF_UNIX stream sockets, peer credentials (SO_PEERCRED) and a descriptor
// passed with a line (SCM_RIGHTS).
#include "port/node_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace mp {

namespace {

constexpr size_t kMaxRequest = 256;
constexpr int kMaxNodes = 10000;
constexpr const char* kSuffix = ".sock";

// Deadlines are counted on the monotonic clock, so setting the system's time neither shortens nor
// stretches a wait.
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool UnixAddress(const std::string& path, sockaddr_un& a) {
  a = sockaddr_un{};
  a.sun_family = AF_UNIX;
  // A path that would fill sun_path is refused too, because the last byte must stay zero to end
  // the name.
  if (path.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, path.data(), path.size());
  return true;
}

// The folder is the door's user's alone; made so when missing.
bool PrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test even when it points to a good folder.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  // Any right for group or others refuses the folder: 0750 & 077 leaves 050. The mode of an
  // existing folder is not corrected.
  return (st.st_mode & 077) == 0;
}

std::string NodePath(const std::string& folder, int node) {
  return folder + "/" + std::to_string(node) + kSuffix;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

int ConnectPath(const std::string& path) {
  sockaddr_un a;
  if (!UnixAddress(path, a)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The time left is worked out anew on each round, so interrupting signals do not extend the wait.
// True can also mean a hang-up or an error, which the caller's next read or send then reports. A
// deadline already reached gives false without a poll.
bool WaitFor(int fd, short events, int64_t deadline) {
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// A tab would add a field to the status line and a line end would cut it short, so both become
// blanks.
std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string NodeStatusLine(int node, const std::string& from, const std::string& name, long balance,
                           long secondsOn) {
  return std::to_string(node) + "\t" + Field(from) + "\t" + Field(name) + "\t" +
         std::to_string(balance) + "\t" + std::to_string(secondsOn);
}

NodeSocket ClaimNodeSocket(const std::string& folder) {
  NodeSocket s;
  if (!PrivateFolder(folder)) return s;
  // One visit at a time looks for a free number, so that two never take over one stale socket.
  const int lock =
      ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return s;
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Numbers are tried upwards and the loop stops at the first claim, which makes it the lowest
  // free one.
  for (int node = 1; node <= kMaxNodes && s.fd < 0; ++node) {
    const std::string path = NodePath(folder, node);
    sockaddr_un a;
    if (!UnixAddress(path, a)) break;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
      // A socket's file outlives its process, so only a connection tells a live visit from a dead
      // one. The live visit sees a knock that closes without a request, for which ReadNodeRequest
      // returns none.
      const int other = ConnectPath(path);
      if (other >= 0) {  // a live visit holds this number
        ::close(other);
        continue;
      }
      // Something other than a socket under this name is left alone and its number skipped. A
      // stale socket has to be unlinked, as bind fails on a name that exists.
      if (!S_ISSOCK(st.st_mode)) continue;
      ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    // The lock must still be held here: between bind and listen the socket refuses connections,
    // and another visit would take it for a stale one.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
      ::close(fd);
      continue;
    }
    s.fd = fd;
    s.node = node;
    s.path = path;
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return s;
}

// The name goes before the descriptor is closed. The other way round, a new visit could find the
// socket dead and claim the number, and the unlink would then remove that visit's socket. With fd
// at -1 a second call does nothing.
void ReleaseNodeSocket(NodeSocket& s) {
  if (s.fd < 0) return;
  ::unlink(s.path.c_str());
  ::close(s.fd);
  s.fd = -1;
}

// A knock from another user is still returned open, with sameUser false; refusing and closing it
// is left to the caller.
Knock TakeKnock(int listenFd) {
  Knock k;
  for (;;) {
    k.fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (k.fd >= 0 || errno != EINTR) break;
  }
  if (k.fd >= 0) k.sameUser = SameUser(k.fd);
  return k;
}

std::optional<NodeRequest> ReadNodeRequest(int fd, int timeoutMs) {
  NodeRequest r;
  const int64_t deadline = NowMs() + timeoutMs;
  std::string line;
  while (line.find('\n') == std::string::npos) {
    // The size is tested before each read, so a sender that never ends its line is cut off soon
    // after kMaxRequest bytes. Leaving the loop here leads to the npos case below.
    if (line.size() > kMaxRequest || !WaitFor(fd, POLLIN, deadline)) break;
    char buf[kMaxRequest];
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec io{buf, sizeof buf};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    // The accepted socket itself is blocking, so MSG_DONTWAIT keeps a read that finds nothing from
    // outlasting the deadline.
    const ssize_t n = ::recvmsg(fd, &m, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      int passed;
      std::memcpy(&passed, CMSG_DATA(c), sizeof passed);
      // One descriptor at most is kept per request; a later one replaces the earlier, which is
      // closed so that it does not leak.
      if (r.passedFd >= 0) ::close(r.passedFd);
      r.passedFd = passed;
    }
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  const size_t end = line.find('\n');
  if (end > kMaxRequest) {  // npos as well: no line end read
    // No request is returned to carry the descriptor, so it must be closed here. On success it
    // passes to the caller.
    if (r.passedFd >= 0) ::close(r.passedFd);
    return std::nullopt;
  }
  r.line = line.substr(0, end);
  return r;
}

bool SendNodeLine(int fd, const std::string& line, int passFd) {
  std::string text = line + "\n";
  char control[CMSG_SPACE(sizeof(int))] = {};
  size_t sent = 0;
  while (sent < text.size()) {
    iovec io{text.data() + sent, text.size() - sent};
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    // The descriptor travels with the first bytes only, or a line sent in pieces would deliver it
    // again with each piece. A retry after EINTR or EAGAIN has sent nothing, so sent is still 0
    // and it is attached again.
    if (passFd >= 0 && sent == 0) {
      m.msg_control = control;
      m.msg_controllen = sizeof control;
      cmsghdr* c = CMSG_FIRSTHDR(&m);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(c), &passFd, sizeof passFd);
    }
    // With MSG_NOSIGNAL a closed peer makes the send fail instead of raising SIGPIPE, which would
    // end the process by default.
    const ssize_t n = ::sendmsg(fd, &m, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(fd, POLLOUT, NowMs() + 1000)) return false;
      continue;
    }
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Bytes are taken one at a time so that whatever follows the line end stays in the socket for the
// next call.
std::optional<std::string> ReadNodeLine(int fd, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  std::string line;
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) return std::nullopt;
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    if (line.size() >= 4096) return std::nullopt;
    line += c;
  }
}

std::vector<int> NodeNumbers(const std::string& folder) {
  std::vector<int> nodes;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return nodes;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const size_t dot = name.find(kSuffix);
    // The name must be one to five digits and the suffix, nothing more: "12.sock" has its dot at 2
    // and 2 + 5 is its length, while ".lock" and "12.sock.old" fail. Five digits also keep stoi in
    // range. A stale socket is listed as well; ConnectNode finds out whether anyone answers.
    if (dot == 0 || dot == std::string::npos || dot + std::strlen(kSuffix) != name.size() ||
        name.find_first_not_of("0123456789") != dot || dot > 5)
      continue;
    nodes.push_back(std::stoi(name.substr(0, dot)));
  }
  ::closedir(d);
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

int ConnectNode(const std::string& folder, int node) {
  const int fd = ConnectPath(NodePath(folder, node));
  // On the connecting side the peer credentials are those of the process that called listen, so
  // this checks who offers the socket.
  if (fd >= 0 && !SameUser(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Non-blocking, as the door's own sysop terminal is: a terminal that stops reading costs the
// visit frames of its mirror, never the caller's turn.
int OpenOwnTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK); }

int ResizeSignalFd() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  // The signal has to be blocked to stay pending for the descriptor; it remains blocked after the
  // descriptor is closed.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

void TakeResize(int fd) {
  signalfd_siginfo info;
  // Everything pending is read, or the descriptor would stay readable and the next wait would
  // return at once. The loop ends because the descriptor is non-blocking.
  while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
  }
}

int WaitReadable(const std::vector<int>& fds, std::optional<int> timeoutMs) {
  std::vector<pollfd> p;
  // The order of fds is their priority when several are ready. poll ignores a negative descriptor,
  // so a -1 may keep its place in the list.
  for (int fd : fds) p.push_back({fd, POLLIN, 0});
  for (;;) {
    const int r = ::poll(p.data(), p.size(), timeoutMs ? *timeoutMs : -1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i].revents) return static_cast<int>(i);
    return -1;
  }
}

// Accepts -1, so a request's passedFd can be handed over without a test.
void CloseNodeDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace mp

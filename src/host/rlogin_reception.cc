// The reception's connections, each read without waiting until its start is decided.
#include "host/rlogin_reception.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/clock.h"
#include "visit/drop_files.h"

namespace mp {

namespace {

constexpr size_t kMaxConnections = 64;  // starts being read at once; the oldest gives way
// What a caller sees when the start named nobody, after the NUL that answers the start.
constexpr std::string_view kNoName = "A name is needed to play here, and none came with this call.\r\n";

}  // namespace

RloginReception::~RloginReception() { CloseAll(); }

void RloginReception::Take(int fd, const sockaddr_storage& peer) {
  const int64_t now = SystemClock().MonotonicMs();
  const RloginBoard* board = BoardFor(boards_, peer);
  if (!board) {
    ::close(fd);
    LogTurnedAway(peer, "rlogin: not a listed board", 0);
    return;
  }
  if (connections_.size() >= kMaxConnections) {
    Refuse(connections_.front(), "rlogin: start not finished, more were waiting", now);
    connections_.erase(connections_.begin());
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  Connection c;
  c.fd = fd;
  c.peer = peer;
  c.startMs = now;
  c.board = board;
  connections_.push_back(std::move(c));
}

void RloginReception::Watch(std::vector<pollfd>& fds, int64_t& deadlineMs) {
  for (const Connection& c : connections_) {
    fds.push_back({c.fd, POLLIN, 0});
    deadlineMs = std::min(deadlineMs, c.startMs + kRloginStartMs);
  }
}

std::vector<Arrival> RloginReception::Serve(int64_t nowMs) {
  handedOver_.clear();
  std::vector<Arrival> callers;
  std::vector<Connection> still;
  for (Connection& c : connections_)
    if (ServeOne(c, nowMs, callers)) still.push_back(std::move(c));
  connections_.swap(still);
  return callers;
}

void RloginReception::Refuse(Connection& c, const std::string& why, int64_t nowMs) {
  ::close(c.fd);
  c.fd = -1;
  LogTurnedAway(c.peer, why, nowMs - c.startMs);
}

bool RloginReception::ServeOne(Connection& c, int64_t nowMs, std::vector<Arrival>& callers) {
  bool open = true;
  char buf[512];
  while (c.reader.state() == RloginStartState::NeedMore) {
    const ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      c.reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    break;
  }
  switch (c.reader.state()) {
    case RloginStartState::Bad: Refuse(c, "rlogin: " + c.reader.why(), nowMs); return false;
    case RloginStartState::NeedMore:
      if (!open) {
        Refuse(c, "rlogin: closed before its start ended", nowMs);
        return false;
      }
      if (nowMs >= c.startMs + kRloginStartMs) {
        Refuse(c, "rlogin: start not finished in " + std::to_string(kRloginStartMs / 1000) + " s", nowMs);
        return false;
      }
      return true;
    case RloginStartState::Done: break;
  }
  RloginCaller caller;
  caller.name = NormaliseName(RloginCallerName(c.reader.start()));
  if (caller.name.empty()) {
    const std::string reply = std::string(1, '\0') + std::string(kNoName);
    ssize_t sent = ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent;
    Refuse(c, "rlogin: no caller's name", nowMs);
    return false;
  }
  caller.board = c.board->tag;
  caller.terminal = c.reader.start().terminal;
  caller.arrived = c.reader.rest();
  Arrival a;
  a.fd = c.fd;
  a.peer = c.peer;
  a.busy = std::string(1, '\0') + kAllNodesBusy;
  handedOver_[c.fd] = std::move(caller);
  callers.push_back(std::move(a));
  return false;
}

void RloginReception::CloseAll() {
  for (const Connection& c : connections_) ::close(c.fd);
  connections_.clear();
}

RloginCaller RloginReception::TakeCaller(int fd) {
  auto it = handedOver_.find(fd);
  if (it == handedOver_.end()) return {};
  RloginCaller c = std::move(it->second);
  handedOver_.erase(it);
  return c;
}

}  // namespace mp

// The reception's connections, each read without waiting until its start is decided.
#include "host/rlogin_reception.h"

#include <algorithm>

#include "common/clock.h"
#include "port/system_clock.h"
#include "visit/drop_files.h"

namespace mp {

namespace {

constexpr size_t kMaxConnections = 64;  // starts being read at once; the oldest gives way
constexpr size_t kReadPerServe = 4096;  // more than any start with the caller's first keys
// What a caller sees when the start named nobody, after the NUL that answers the start.
constexpr std::string_view kNoName =
    "A name is needed to play here, and none came with this call.\r\n";

}  // namespace

RloginReception::~RloginReception() { CloseAll(); }

void RloginReception::Take(int fd, const PeerAddress& peer) {
  const int64_t now = SystemClock().MonotonicMs();
  const RloginBoard* board = BoardFor(boards_, peer);
  if (!board) {
    CloseDescriptor(fd);
    LogTurnedAway(peer, "rlogin: not a listed board", 0);
    return;
  }
  if (connections_.size() >= kMaxConnections) {
    Refuse(connections_.front(), "rlogin: start not finished, more were waiting", now);
    connections_.erase(connections_.begin());
  }
  MakeNonBlocking(fd);
  Connection c;
  c.fd = fd;
  c.peer = peer;
  c.startMs = now;
  c.board = board;
  connections_.push_back(std::move(c));
}

void RloginReception::Watch(std::vector<Waited>& fds, int64_t& deadlineMs) {
  for (const Connection& c : connections_) {
    fds.push_back({c.fd, false});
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
  CloseDescriptor(c.fd);
  c.fd = -1;
  LogTurnedAway(c.peer, why, nowMs - c.startMs);
}

bool RloginReception::ServeOne(Connection& c, int64_t nowMs, std::vector<Arrival>& callers) {
  // A start is small: what is more than its bounds allow is refused before more is read.
  std::string arrived;
  const bool open = ReadArrived(c.fd, arrived, kReadPerServe);
  c.reader.Feed(arrived);
  switch (c.reader.state()) {
    case RloginStartState::Bad: Refuse(c, "rlogin: " + c.reader.why(), nowMs); return false;
    case RloginStartState::NeedMore:
      if (!open) {
        Refuse(c, "rlogin: closed before its start ended", nowMs);
        return false;
      }
      if (nowMs >= c.startMs + kRloginStartMs) {
        Refuse(c, "rlogin: start not finished in " + std::to_string(kRloginStartMs / 1000) + " s",
               nowMs);
        return false;
      }
      return true;
    case RloginStartState::Done: break;
  }
  RloginCaller caller;
  caller.name = NormaliseName(RloginCallerName(c.reader.start()));
  if (caller.name.empty()) {
    // RLogin's NUL byte accepts the start; the refusal follows it as text.
    const std::string reply = std::string(1, '\0') + std::string(kNoName);
    SendAtOnce(c.fd, reply);
    Refuse(c, "rlogin: no caller's name", nowMs);
    return false;
  }
  caller.board = c.board->tag;
  caller.terminal = c.reader.start().terminal;
  caller.arrived = c.reader.rest();
  caller.peer = AddressText(c.peer);
  Arrival a;
  a.fd = c.fd;
  a.peer = c.peer;
  handedOver_[c.fd] = std::move(caller);
  callers.push_back(std::move(a));
  return false;
}

void RloginReception::CloseAll() {
  CloseDescriptors();
  connections_.clear();
}

// The start accepted, then the refusal.
std::string RloginReception::BusyReply(int) const { return std::string(1, '\0') + kAllNodesBusy; }

void RloginReception::CloseDescriptors() const {
  for (const Connection& c : connections_) CloseDescriptor(c.fd);
}

// The oldest start gives way at once: a board sends its start with the connection.
int64_t RloginReception::RoomAtMs() const { return 0; }

RloginCaller RloginReception::TakeCaller(int fd) {
  auto it = handedOver_.find(fd);
  if (it == handedOver_.end()) return {};
  RloginCaller c = std::move(it->second);
  handedOver_.erase(it);
  return c;
}

}  // namespace mp

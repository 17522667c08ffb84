// The reception's connections: each is read without waiting, a request head at a time, answered
// without waiting, and then drained until the browser closes, so that closing never resets a
// response the browser has not read yet. Each state has its deadline.
#include "host/web_reception.h"

#include <algorithm>

#include "common/clock.h"
#include "port/system_clock.h"

namespace mp {

namespace {

constexpr size_t kMaxConnections = 256;  // browsers being read or answered at once
constexpr int64_t kHeadMs = 10000;       // for the whole request head to arrive
constexpr int64_t kAnswerMs = 30000;     // for the browser to take the answer
constexpr int64_t kDrainMs = 2000;       // for the browser to close after the answer
constexpr size_t kReadPerServe = 65536;  // bytes read from one browser per round, for fairness
constexpr int64_t kHeadGraceMs =
    1000;  // a connection's time to send its head before it may give way

}  // namespace

WebReception::~WebReception() { CloseAll(); }

// When every place is taken, the network holding the most gives up the connection that has
// waited longest (among networks tied for the most, the longest waiter of them all): one network
// that opens connections and sends nothing cannot keep the others out, and a slow browser is not
// the one let go for where its address sorts. All callers behind a reverse proxy share its one
// address, so a network is never refused outright.
WebReception::Connections::const_iterator WebReception::Victim() const {
  std::map<std::string, size_t> perNetwork;
  size_t most = 0;
  for (const Connection& c : connections_) most = std::max(most, ++perNetwork[c.network]);
  auto victim = connections_.end();
  for (auto c = connections_.begin(); c != connections_.end(); ++c)
    if (perNetwork[c->network] == most &&
        (victim == connections_.end() || c->takenMs < victim->takenMs))
      victim = c;
  return victim;
}

// A connection is put out only once it has had a while to send its head: in a burst, the
// listener leaves the newest in the kernel's queue meanwhile rather than drop one just taken.
int64_t WebReception::RoomAtMs() const {
  if (connections_.size() < kMaxConnections) return 0;
  return Victim()->takenMs + kHeadGraceMs;
}

void WebReception::Take(int fd, const PeerAddress& peer) {
  const int64_t now = SystemClock().MonotonicMs();
  if (connections_.size() >= kMaxConnections) {
    auto victim = Victim();
    CloseDescriptor(victim->fd);
    Forget(victim);
  }
  MakeNonBlocking(fd);
  Connection& c = connections_.emplace_back(
      fd, peer, NetworkOf(peer, options_.v4Prefix, options_.v6Prefix), now, &options_.origins);
  c.deadline = now + kHeadMs;
  fds_.push_back(fd);
}

WebReception::Connections::iterator WebReception::Forget(Connections::const_iterator c) {
  fds_.erase(std::find(fds_.begin(), fds_.end(), c->fd));
  return connections_.erase(c);
}

void WebReception::Watch(std::vector<Waited>& fds, int64_t& deadlineMs) {
  for (const Connection& c : connections_) {
    bool answering = c.reader.route() != WebRoute::NeedMore && !c.draining;
    fds.push_back({c.fd, answering});
    deadlineMs = std::min(deadlineMs, c.deadline);
  }
}

std::vector<Arrival> WebReception::Serve(int64_t nowMs) {
  handedOver_.clear();
  std::vector<Arrival> callers;
  for (auto c = connections_.begin(); c != connections_.end();)
    c = ServeOne(*c, nowMs, callers) ? std::next(c) : Forget(c);
  return callers;
}

bool WebReception::ServeOne(Connection& c, int64_t nowMs, std::vector<Arrival>& callers) {
  if (nowMs >= c.deadline) {
    CloseDescriptor(c.fd);
    return false;
  }
  if (c.draining) {
    std::string dropped;
    bool open = ReadArrived(c.fd, dropped, kReadPerServe);
    if (!open) CloseDescriptor(c.fd);
    return open;
  }
  if (c.reader.route() == WebRoute::NeedMore) {
    std::string arrived;
    bool open = ReadArrived(c.fd, arrived, kReadPerServe);
    WebRoute route = c.reader.Feed(arrived);
    if (route == WebRoute::Socket) {
      Arrival a;
      a.fd = c.fd;
      a.peer = c.peer;
      handedOver_[c.fd] = {c.reader.key(), c.reader.rest()};
      callers.push_back(std::move(a));
      return false;
    }
    if (route == WebRoute::NeedMore) {  // a browser that ends its side here has asked nothing
      if (!open) CloseDescriptor(c.fd);
      return open;
    }
    if (route == WebRoute::Forbidden) LogTurnedAway(c.peer, "forbidden origin", nowMs - c.takenMs);
    c.head = ResponseHead(route);
    c.body = ResponseBody(route);
    c.deadline = nowMs + kAnswerMs;
  }
  // The head and the body go out as one stream of bytes; sent counts through both.
  size_t bodySent = c.sent > c.head.size() ? c.sent - c.head.size() : 0;
  SendState state = SendState::kAllSent;
  if (c.sent < c.head.size()) state = SendArrivedSpace(c.fd, c.head, c.sent);
  if (state == SendState::kAllSent) {
    state = SendArrivedSpace(c.fd, c.body, bodySent);
    c.sent = c.head.size() + bodySent;
  }
  if (state == SendState::kWouldBlock) return true;
  if (state == SendState::kFailed) {
    CloseDescriptor(c.fd);
    return false;
  }
  ShutSending(c.fd);
  c.draining = true;
  c.deadline = nowMs + kDrainMs;
  return true;
}

void WebReception::CloseAll() {
  CloseDescriptors();
  connections_.clear();
  fds_.clear();
}

void WebReception::CloseDescriptors() const {
  for (int fd : fds_) CloseDescriptor(fd);
}

std::string WebReception::BusyReply(int fd) const {
  auto it = handedOver_.find(fd);
  return it == handedOver_.end() ? std::string(kAllNodesBusy)
                                 : WebSocketBusyReply(it->second.key, kAllNodesBusy);
}

WebSocketStart WebReception::TakeStart(int fd) {
  auto it = handedOver_.find(fd);
  if (it == handedOver_.end()) return {};
  return {WebSocketAnswer(it->second.key), it->second.arrived};
}

}  // namespace mp

// The web host's reception: every browser connection is read here, in the listener's own loop,
// until its request is known. The page, a 404 or a 400 is answered from here and the connection
// closed; a WebSocket request becomes a caller, handed to the listener with its request (for the
// visit's process to answer the handshake) and its busy reply.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "host/listener.h"
#include "host/web_request.h"
#include "port/unshared_memory.h"

namespace mp {

struct ReceptionOptions {
  std::vector<std::string> origins;  // the sysop's allowed origins besides the page's own
  int v4Prefix = kDefaultV4Prefix;   // the networks the eviction counts by
  int v6Prefix = kDefaultV6Prefix;
};

struct WebSocketStart {
  std::string answer;   // the response head that accepts the WebSocket
  std::string arrived;  // the caller's bytes after the request head
};

class WebReception : public Reception {
 public:
  explicit WebReception(ReceptionOptions options = {}) : options_(std::move(options)) {}
  ~WebReception() override;
  void Take(int fd, const PeerAddress& peer) override;
  void Watch(std::vector<Waited>& fds, int64_t& deadlineMs) override;
  std::vector<Arrival> Serve(int64_t nowMs) override;
  void CloseAll() override;
  void CloseDescriptors() const override;
  std::string BusyReply(int fd) const override;
  int64_t RoomAtMs() const override;
  // What the visit's process needs of a caller handed over by the last Serve: the handshake's
  // answer and the bytes that came after the request head.
  WebSocketStart TakeStart(int fd);

 private:
  struct Connection {
    Connection(int fd, const PeerAddress& peer, std::string network, int64_t now,
               const std::vector<std::string>* origins)
        : fd(fd), peer(peer), network(std::move(network)), takenMs(now), reader(origins) {}
    int fd = -1;
    PeerAddress peer{};
    std::string network;  // the peer's, as the eviction counts
    int64_t takenMs = 0;  // when the connection was taken
    int64_t deadline = 0;
    WebRequestReader reader;
    std::string head;       // the response head being sent
    std::string_view body;  // then its body
    size_t sent = 0;
    bool draining = false;  // the response is out; what the browser still sends is dropped
  };
  // The connection a new one puts out when every place is taken.
  using Connections = std::pmr::list<Connection>;
  Connections::const_iterator Victim() const;
  // Lets the connection go from the reception (its descriptor is closed or handed over).
  Connections::iterator Forget(Connections::const_iterator c);
  // False when the connection is done with (closed).
  bool ServeOne(Connection& c, int64_t nowMs, std::vector<Arrival>& callers);
  ReceptionOptions options_;
  // The connections live in memory the visits' processes do not get (port/unshared_memory.h):
  // the host takes, reads and lets go of connections all the while visits it has started run,
  // and every page of its heap it wrote would become each of those visits' own. A visit's
  // process closes their descriptors from fds_ and never looks at them.
  UnsharedMemory unshared_;
  std::pmr::unsynchronized_pool_resource pool_{&unshared_};
  Connections connections_{&pool_};
  std::vector<int> fds_;
  // The callers the last Serve handed over: only the key and the bytes after the head are kept
  // (the answer and the busy reply are made from the key when needed), for every visit started
  // in the round has these in its copy of the host's memory.
  struct Handed {
    std::string key;
    std::string arrived;
  };
  std::map<int, Handed> handedOver_;
};

}  // namespace mp

// The web host's reception: every browser connection is read here, in the listener's own loop,
// until its request is known. The page, a 404 or a 400 is answered from here and the connection
// closed; a WebSocket request becomes a caller, handed to the listener with its request (for the
// visit's process to answer the handshake) and its busy reply.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/listener.h"
#include "host/web_request.h"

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
  int64_t RoomAtMs() const override;
  // What the visit's process needs of a caller handed over by the last Serve: the handshake's
  // answer and the bytes that came after the request head.
  WebSocketStart TakeStart(int fd);

 private:
  struct Connection {
    int fd = -1;
    PeerAddress peer{};
    std::string network;  // the peer's, as the eviction counts
    int64_t takenMs = 0;  // when the connection was taken
    int64_t deadline = 0;
    std::unique_ptr<WebRequestReader> reader;
    std::string head;       // the response head being sent
    std::string_view body;  // then its body
    size_t sent = 0;
    bool draining = false;  // the response is out; what the browser still sends is dropped
  };
  // The connection a new one puts out when every place is taken.
  std::list<Connection>::const_iterator Victim() const;
  // False when the connection is done with (closed).
  bool ServeOne(Connection& c, int64_t nowMs, std::vector<Arrival>& callers);
  ReceptionOptions options_;
  // A list, so that a connection done with leaves the others where they are: the host's memory
  // is shared with the visits it has started until it writes a page, so it writes as few as it
  // can.
  std::list<Connection> connections_;
  std::map<int, WebSocketStart> handedOver_;
};

}  // namespace mp

// The WebSocket bridge, fed any bytes as a browser's after its handshake: it ends by itself once
// the browser's side ends, whatever the bytes (frames of any kind, size, mask and fragmentation,
// cut anywhere), and never hands the visit more bytes than the browser sent.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/web_request.h"
#include "port/web_socket_bridge.h"

namespace {

const mp::WebRequest& Handshake() {
  static const mp::WebRequest request = [] {
    mp::WebRequestReader reader;
    reader.Feed(
        "GET /ws HTTP/1.1\r\nHost: door\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    return reader.Release();
  }();
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;  // what one socket buffer takes before the bridge reads
  int browser[2], visit[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, browser) != 0) std::abort();
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, visit) != 0) std::abort();
  int buffer = 1 << 20;
  ::setsockopt(browser[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  ::setsockopt(visit[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  for (size_t sent = 0; sent < size;) {
    ssize_t n = ::send(browser[1], data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) std::abort();
    sent += static_cast<size_t>(n);
  }
  ::shutdown(browser[1], SHUT_WR);
  mp::BridgeWebSocket(browser[0], visit[0], Handshake(), 0);  // takes browser[0] and visit[0]
  ::fcntl(visit[1], F_SETFL, O_NONBLOCK);
  std::string carried;
  char buf[4096];
  for (ssize_t n; (n = ::read(visit[1], buf, sizeof buf)) > 0;) carried.append(buf, static_cast<size_t>(n));
  if (carried.size() > size) std::abort();
  ::close(browser[1]);
  ::close(visit[1]);
  return 0;
}

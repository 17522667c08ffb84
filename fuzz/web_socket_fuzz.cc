// The WebSocket line, fed any bytes as a browser's after its handshake: reading it ends by itself
// once the browser's side ends, whatever the bytes (frames of any kind, size, mask and
// fragmentation, cut anywhere), and it never hands the door more bytes than the browser sent.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/fd_line.h"
#include "port/web_socket_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;  // what one socket buffer takes before the line reads
  int browser[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, browser) != 0) std::abort();
  int buffer = 1 << 20;
  ::setsockopt(browser[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  ::setsockopt(browser[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  // The first bytes may come with the request head, the rest on the socket.
  const size_t early = size > 0 ? data[0] % 8 : 0;
  const std::string arrived(reinterpret_cast<const char*>(data), std::min(early, size));
  for (size_t sent = arrived.size(); sent < size;) {
    ssize_t n = ::send(browser[1], data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) std::abort();
    sent += static_cast<size_t>(n);
  }
  ::shutdown(browser[1], SHUT_WR);
  auto line = mp::MakeWebSocketLine(mp::MakeFdLine(browser[0], browser[0], true),
                                    "HTTP/1.1 101 Switching Protocols\r\n\r\n", arrived);
  std::string carried;
  char buf[4096];
  // Each read takes bytes off the socket or meets the browser's end: the loop ends.
  for (int reads = 0; line->CarrierPresent(); ++reads) {
    if (reads > 100000) std::abort();
    carried.append(buf, line->ReadAvailable(buf, sizeof buf));
  }
  if (carried.size() > size) std::abort();
  line->Close();
  ::close(browser[1]);
  return 0;
}

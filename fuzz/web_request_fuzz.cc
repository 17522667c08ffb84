// The web host's request reader, fed any bytes in any pieces: the route is the same whatever the
// pieces, a request that leads to the WebSocket carries a well-formed key, and the answers built
// for it are well-formed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/web_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  mp::WebRequestReader whole;
  mp::WebRoute route = whole.Feed(all);
  // Pieces: a length byte, then that many bytes, as one read of the socket.
  mp::WebRequestReader pieces;
  std::string stream;
  mp::WebRoute last = mp::WebRoute::NeedMore;
  for (size_t i = 0; i < size;) {
    size_t n = data[i++] % 64 + 1;
    if (n > size - i) n = size - i;
    last = pieces.Feed(all.substr(i, n));
    stream.append(all.substr(i, n));
    i += n;
  }
  mp::WebRequestReader again;
  if (again.Feed(stream) != last) std::abort();
  if (route == mp::WebRoute::Socket) {
    if (whole.key().size() != 24) std::abort();
    if (mp::WebSocketAccept(whole.key()).size() != 28) std::abort();
    if (whole.target().substr(0, 3) != "/ws") std::abort();
  } else if (route != mp::WebRoute::NeedMore) {
    std::string head = mp::ResponseHead(route);
    if (head.substr(0, 9) != "HTTP/1.1 " || head.substr(head.size() - 4) != "\r\n\r\n")
      std::abort();
  }
  return 0;
}

// What the web host reads from a browser before there is a caller: one HTTP request head, read as
// its bytes arrive, with bounds on its lines, and where it leads (the page, the WebSocket, a 404
// or a 400). No request ever reaches the file system.
#pragma once

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mp {

constexpr size_t kMaxRequestLine = 8192;  // the request line and each header line, CR LF apart
constexpr size_t kMaxHeaders = 50;
constexpr size_t kMaxHead = 65536;  // the whole head, so that a waiting browser costs little

using WebRequest = boost::beast::http::request<boost::beast::http::empty_body>;

enum class WebRoute { NeedMore, Page, Socket, NotFound, BadRequest, Forbidden };

// Whether a WebSocket request may come from a page at `origin` (its Origin header, "" when it
// has none): a request without one comes from no browser and is served; a browser's must be the
// page's own (scheme://HOST of the request's Host header, default ports alike) or one the sysop
// named (scheme://host[:port], "--web-origin"). Case does not matter; anything else, "null"
// included, is a foreign page's script.
bool OriginAllowed(std::string_view origin, std::string_view host,
                   const std::vector<std::string>& allowed);

class WebRequestReader {
 public:
  // origins: the sysop's allowed origins besides the page's own (kept by the caller).
  explicit WebRequestReader(const std::vector<std::string>* origins = nullptr);
  // Takes the bytes that arrived; NeedMore until the head is complete or known to be bad. Once
  // the route is known, later bytes are not read (a WebSocket's frames wait in the socket).
  WebRoute Feed(std::string_view bytes);
  WebRoute route() const { return route_; }
  // A Socket route's target, and the key its handshake answers.
  const std::string& target() const { return target_; }
  const std::string& key() const { return key_; }
  // The bytes that came after the head in what was fed (a WebSocket's first frames).
  const std::string& rest() const { return rest_; }

 private:
  WebRoute Decide(const WebRequest& request);
  // Only the head's bytes are kept while it arrives (a reception holds many browsers at once);
  // the parser runs once, on the whole head.
  std::string head_;  // the bytes of the head so far
  size_t lineLength_ = 0;
  size_t lines_ = 0;
  WebRoute route_ = WebRoute::NeedMore;
  std::string target_;
  std::string key_;
  std::string rest_;
  const std::vector<std::string>* origins_;
};

// The response head and body for a route other than Socket (the page, 404, 400), each ending the
// connection.
std::string ResponseHead(WebRoute route);
std::string_view ResponseBody(WebRoute route);

// The accept key of a WebSocket handshake for the caller's key.
std::string WebSocketAccept(const std::string& key);

// The handshake's answer to a WebSocket caller with the key: the response head.
std::string WebSocketAnswer(const std::string& key);

// What a WebSocket caller is told when no node is free for it: the handshake's answer, the text in
// one binary message, and a normal close.
std::string WebSocketBusyReply(const std::string& key, std::string_view text);

}  // namespace mp

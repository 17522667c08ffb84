// The request head: bounded line by line as it arrives (an endless line is refused as soon as it is
// too long, not once it ends), then parsed whole by the HTTP library, then routed.
#include "host/web_request.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cstdint>

#include "common/sha1.h"
#include "host/web_page.h"

namespace mp {

namespace {

namespace http = boost::beast::http;

// Fixed by RFC 6455: browsers compute the accept key with the same text, so any change here fails
// every handshake.
constexpr std::string_view kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// A key is 16 bytes in base64: 22 characters, the last of them with its low four bits unused, and
// "==".
bool GoodKey(std::string_view key) {
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (key.size() != 24 || key.substr(22) != "==") return false;
  for (size_t i = 0; i < 22; ++i)
    if (alphabet.find(key[i]) == std::string_view::npos) return false;
  // Sixteen bytes are 128 bits; the first 21 characters carry 126, so the last one holds two bits
  // above four zeros: the values 0, 16, 32 and 48, which are A, Q, g and w.
  return std::string_view("AQgw").find(key[21]) != std::string_view::npos;
}

std::string_view View(boost::beast::string_view s) { return {s.data(), s.size()}; }

// The result points into the request's own memory, so it must be copied to outlive the parser.
std::string_view Trimmed(boost::beast::string_view text) {
  std::string_view s = View(text);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "scheme://host[:port]" lower-cased, a trailing "/" and a default port dropped; "" for anything
// that is not an http or https origin.
std::string CanonicalOrigin(std::string_view origin) {
  std::string o = Lower(origin);
  if (!o.empty() && o.back() == '/') o.pop_back();
  std::string_view scheme;
  if (o.rfind("http://", 0) == 0)
    scheme = "http";
  else if (o.rfind("https://", 0) == 0)
    scheme = "https";
  else
    return "";
  std::string authority = o.substr(scheme.size() + 3);
  // One trailing "/" is already gone, so a slash found here means a path; user names, queries and
  // spaces are refused too.
  if (authority.empty() || authority.find_first_of("/?#@ ") != std::string::npos) return "";
  const std::string defaultPort = scheme == "http" ? ":80" : ":443";
  if (authority.size() > defaultPort.size() &&
      authority.compare(authority.size() - defaultPort.size(), defaultPort.size(), defaultPort) ==
          0)
    authority.resize(authority.size() - defaultPort.size());
  return std::string(scheme) + "://" + authority;
}

}  // namespace

bool OriginAllowed(std::string_view origin, std::string_view host,
                   const std::vector<std::string>& allowed) {
  if (origin.empty()) return true;
  const std::string o = CanonicalOrigin(origin);
  // "null" ends here. This must come before the loop: an unusable entry in the allowed list also
  // canonicalises to "" and would otherwise match it.
  if (o.empty()) return false;
  for (const std::string& a : allowed)
    if (CanonicalOrigin(a) == o) return true;
  // The page's own: the same host and port as the request was sent to, whichever scheme.
  const std::string h = Lower(host);
  return !h.empty() &&
         (CanonicalOrigin("http://" + h) == o || CanonicalOrigin("https://" + h) == o);
}

WebRequestReader::WebRequestReader(const std::vector<std::string>* origins) : origins_(origins) {}

WebRoute WebRequestReader::Feed(std::string_view bytes) {
  if (route_ != WebRoute::NeedMore) return route_;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    // Tested before appending: a head of exactly kMaxHead bytes is still taken, the next byte is
    // refused.
    if (head_.size() == kMaxHead) return route_ = WebRoute::BadRequest;
    if (head_.empty()) head_.reserve(1024);  // most heads: one allocation
    head_ += c;
    if (c != '\n') {
      // A CR is never counted, so a line ended by CR LF and one ended by LF alone measure the
      // same, and "\r\n" counts as blank below.
      if (c != '\r' && ++lineLength_ > kMaxRequestLine) return route_ = WebRoute::BadRequest;
      continue;
    }
    bool blank = lineLength_ == 0;
    lineLength_ = 0;
    // A blank line before anything else does not end the head; it is counted as a line and reading
    // goes on.
    if (blank && lines_ > 0) {
      http::request_parser<http::empty_body> parser;
      // Beast's default header limit is 8 KB, which would refuse longer heads that the bounds here
      // let through.
      parser.header_limit(static_cast<std::uint32_t>(kMaxHead));
      parser.eager(false);
      boost::beast::error_code ec;
      parser.put(boost::asio::buffer(head_), ec);
      if (ec || !parser.is_header_done()) return route_ = WebRoute::BadRequest;
      // Position at is the LF of the blank line, so the rest starts one byte later and is empty
      // when the piece ends there.
      rest_ = std::string(bytes.substr(at + 1));
      // Decide reads views into the parser's request, so it copies the key and target into members
      // before the parser goes away.
      route_ = Decide(parser.get());
      // Swapping with an empty string gives the memory back, where clear() would keep the capacity
      // for as long as the connection is held.
      std::string().swap(head_);
      return route_;
    }
    // The request line and 50 headers make 51 lines; a 52nd is refused. The closing blank line
    // returns above and is not counted.
    if (++lines_ > kMaxHeaders + 1) return route_ = WebRoute::BadRequest;
  }
  return route_;
}

WebRoute WebRequestReader::Decide(const WebRequest& req) {
  std::string_view target = View(req.target());
  // The query plays no part in routing: "/ws?a=1" goes to "/ws", though target_ keeps it whole.
  std::string_view path = target.substr(0, target.find('?'));
  // Another method on a known path is also answered with 404, so everything below deals with a
  // GET.
  if (req.method() != http::verb::get || (path != "/" && path != "/ws")) return WebRoute::NotFound;
  if (path == "/") return WebRoute::Page;
  if (!boost::beast::websocket::is_upgrade(req)) return WebRoute::BadRequest;
  if (Trimmed(req[http::field::sec_websocket_version]) != "13") return WebRoute::BadRequest;
  std::string_view key = Trimmed(req[http::field::sec_websocket_key]);
  if (!GoodKey(key)) return WebRoute::BadRequest;
  key_ = std::string(key);
  target_ = std::string(target);
  static const std::vector<std::string> kNone;
  // The origin comes last, so a malformed handshake gets 400 wherever it came from, and Forbidden
  // means a well-formed one from a foreign page.
  if (!OriginAllowed(Trimmed(req[http::field::origin]), Trimmed(req[http::field::host]),
                     origins_ ? *origins_ : kNone))
    return WebRoute::Forbidden;
  return WebRoute::Socket;
}

std::string ResponseHead(WebRoute route) {
  std::string_view status = "404 Not Found", type = "text/plain; charset=utf-8";
  if (route == WebRoute::Page) {
    status = "200 OK";
    type = "text/html; charset=utf-8";
  } else if (route == WebRoute::BadRequest) {
    status = "400 Bad Request";
  } else if (route == WebRoute::Forbidden) {
    status = "403 Forbidden";
  }
  std::string head = "HTTP/1.1 ";
  head += status;
  head += "\r\nContent-Type: ";
  head += type;
  // The length is taken from the same ResponseBody the sender uses, so the two agree for every
  // route.
  head += "\r\nContent-Length: " + std::to_string(ResponseBody(route).size());
  head +=
      "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
  return head;
}

std::string_view ResponseBody(WebRoute route) {
  switch (route) {
    case WebRoute::Page: return WebPage();
    case WebRoute::BadRequest: return "bad request\n";
    case WebRoute::Forbidden: return "forbidden: a page of another site\n";
    default: return "not found\n";
  }
}

std::string WebSocketAccept(const std::string& key) {
  // The key is hashed as its base64 text, not decoded, and the raw 20-byte digest is encoded into
  // 28 characters.
  Sha1Digest digest = Sha1(key + std::string(kWebSocketGuid));
  return Base64(digest.data(), digest.size());
}

std::string WebSocketAnswer(const std::string& key) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " +
         WebSocketAccept(key) + "\r\n\r\n";
}

std::string WebSocketBusyReply(const std::string& key, std::string_view text) {
  std::string reply = WebSocketAnswer(key);
  // Two frames from the server, so unmasked: a final binary frame with the text (short enough
  // for the one-byte length), and a close with the normal code 1000.
  reply += '\x82';
  // The top bit stays clear to mark the frame unmasked. Lengths 126 and 127 would announce a
  // longer length field, so the text must stay within 125 bytes.
  reply += static_cast<char>(text.size() & 0x7f);
  reply += text.substr(0, 125);
  // 0x88 is a final close frame and 0x02 its payload length; 0x03e8 is 1000, high byte first.
  reply += std::string("\x88\x02\x03\xe8", 4);
  return reply;
}

}  // namespace mp

// The web host's request reader: where each request leads, the bounds on its lines (an endless
// line refused before it ends), the same answer whatever the pieces the bytes come in, and the
// handshake's accept key and busy reply.
#include "host/web_request.h"

#include <gtest/gtest.h>

#include <string>

namespace mp {
namespace {

// All that an upgrade needs except the key, so that rows can leave the key out or spoil it.
// Connection holds a list here, in which the reader has to find the Upgrade token.
const std::string kUpgrade =
    "Upgrade: websocket\r\nConnection: keep-alive, Upgrade\r\nSec-WebSocket-Version: 13\r\n";
const std::string kKey = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";

// Builds a full request with its closing blank line. The extra headers must each end in CRLF, and
// the Host line added here counts towards the header limits tested below.
std::string Get(const std::string& target, const std::string& headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: door\r\n" + headers + "\r\n";
}

// Each request is read twice, whole and byte by byte, and both must lead to the same route.
TEST(WebRequest, EachRequestLeadsWhereItShould) {
  struct Row {
    std::string request;
    WebRoute route;
  };
  // A known method on the wrong path, or POST and HEAD on the page, is NotFound; BadRequest is for
  // a malformed request or a /ws request without a full, valid upgrade. One bad key has the right
  // 24 characters but ends in "!", so length alone is not enough. The binary row gives its length,
  // 15, because its zero bytes would otherwise cut the string short.
  const Row rows[] = {
      {Get("/"), WebRoute::Page},
      {Get("/?from=bbs"), WebRoute::Page},
      {Get("/ws", kUpgrade + kKey), WebRoute::Socket},
      {Get("/ws",
           "upgrade: WebSocket\r\nconnection: upgrade\r\nsec-websocket-version: 13\r\n" + kKey),
       WebRoute::Socket},
      {Get("/favicon.ico"), WebRoute::NotFound},
      {Get("/SCORES.DAT"), WebRoute::NotFound},
      {Get("/../SCORES.DAT"), WebRoute::NotFound},
      {Get("/web/index.html"), WebRoute::NotFound},
      {"POST / HTTP/1.1\r\nHost: door\r\nContent-Length: 0\r\n\r\n", WebRoute::NotFound},
      {"HEAD / HTTP/1.1\r\nHost: door\r\n\r\n", WebRoute::NotFound},
      {Get("/ws"), WebRoute::BadRequest},            // no upgrade at all
      {Get("/ws", kUpgrade), WebRoute::BadRequest},  // no key
      {Get("/ws", kUpgrade + "Sec-WebSocket-Key: short==\r\n"), WebRoute::BadRequest},
      {Get("/ws", kUpgrade + "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=!\r\n"),
       WebRoute::BadRequest},
      {Get("/ws",
           "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 8\r\n" + kKey),
       WebRoute::BadRequest},
      {Get("/ws", "Upgrade: websocket\r\nConnection: Upgrade\r\n" + kKey), WebRoute::BadRequest},
      {"GET /ws HTTP/1.0\r\n" + kUpgrade + kKey + "\r\n", WebRoute::BadRequest},
      {"BREW /pot HTCPCP/1.0\r\n\r\n", WebRoute::BadRequest},
      {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", WebRoute::BadRequest},
      {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15),
       WebRoute::BadRequest},
  };
  for (const Row& r : rows) {
    WebRequestReader whole;
    EXPECT_EQ(whole.Feed(r.request), r.route) << r.request;
    WebRequestReader bytewise;
    WebRoute last = WebRoute::NeedMore;
    // The view points at the loop's own variable, which the next turn overwrites, so the reader
    // has to keep its own copy of the bytes it still needs.
    for (char c : r.request) last = bytewise.Feed(std::string_view(&c, 1));
    EXPECT_EQ(last, r.route) << "byte by byte: " << r.request;
  }
}

// Each limit is tried from both sides: the largest request that passes and the smallest that does
// not.
TEST(WebRequest, LinesAndHeadersAreBounded) {
  // "GET /?" and " HTTP/1.1" around a query of this length make a request line one byte too long.
  const std::string longest(kMaxRequestLine + 1 - std::string("GET /? HTTP/1.1").size(), 'a');
  struct Row {
    std::string request;
    WebRoute route;
  };
  // The line end is not counted: "GET /?" and " HTTP/1.1" take 15 characters, so dropping one "a"
  // gives exactly kMaxRequestLine. Header lines share that limit; "X-Big: " is 7 characters, so a
  // value of kMaxRequestLine - 7 just fits.
  const Row rows[] = {
      {"GET /?" + longest.substr(1) + " HTTP/1.1\r\n\r\n", WebRoute::Page},
      {"GET /?" + longest + " HTTP/1.1\r\n\r\n", WebRoute::BadRequest},
      {Get("/", "X-Big: " + std::string(kMaxRequestLine - 7, 'b') + "\r\n"), WebRoute::Page},
      {Get("/", "X-Big: " + std::string(kMaxRequestLine - 6, 'b') + "\r\n"), WebRoute::BadRequest},
  };
  for (const Row& r : rows) {
    WebRequestReader reader;
    EXPECT_EQ(reader.Feed(r.request), r.route) << r.request.size();
  }
  std::string headers;  // Host is the first of them
  // Starting at 1 leaves room for Host, so the total is exactly kMaxHeaders and X-Last is the one
  // too many.
  for (size_t i = 1; i < kMaxHeaders; ++i) headers += "X-" + std::to_string(i) + ": v\r\n";
  WebRequestReader fifty;
  EXPECT_EQ(fifty.Feed(Get("/", headers)), WebRoute::Page);
  WebRequestReader fiftyOne;
  EXPECT_EQ(fiftyOne.Feed(Get("/", headers + "X-Last: v\r\n")), WebRoute::BadRequest);
  // Long lines that are each allowed, but not all together.
  std::string big;
  // Each value is a tenth of kMaxHead. Nine leave room for the names and the request line; a tenth
  // value uses up the whole allowance, and the names and line ends push the head past it.
  for (int i = 0; i < 9; ++i)
    big += "X-" + std::to_string(i) + ": " + std::string(kMaxHead / 10, 'c') + "\r\n";
  WebRequestReader nine;
  EXPECT_EQ(nine.Feed(Get("/", big)), WebRoute::Page);
  WebRequestReader ten;
  EXPECT_EQ(ten.Feed(Get("/", big + "X-9: " + std::string(kMaxHead / 10, 'c') + "\r\n")),
            WebRoute::BadRequest);

  // An endless line is refused once it is too long, without waiting for its end.
  WebRequestReader endless;
  EXPECT_EQ(endless.Feed("GET /"), WebRoute::NeedMore);
  // With the 5 bytes already fed, the line is over the limit and still has no CRLF. The line end
  // that comes next cannot undo the refusal.
  EXPECT_EQ(endless.Feed(std::string(kMaxRequestLine, 'x')), WebRoute::BadRequest);
  EXPECT_EQ(endless.Feed(" HTTP/1.1\r\n\r\n"), WebRoute::BadRequest);
}

TEST(WebRequest, HandshakeAnswers) {
  // The key and answer of the protocol's own example.
  EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  WebRequestReader reader;
  ASSERT_EQ(reader.Feed(Get("/ws", kUpgrade + kKey)), WebRoute::Socket);
  // The key comes back without its header name or surrounding space, ready for WebSocketAccept.
  EXPECT_EQ(reader.key(), "dGhlIHNhbXBsZSBub25jZQ==");
  std::string busy = WebSocketBusyReply(reader.key(), "all nodes busy\r\n");
  // The refusal is a completed handshake followed by two unmasked frames. 0x82 0x10 is a final
  // binary frame of 16 bytes, the message with its CRLF; 0x88 0x02 is a close frame whose two
  // bytes, 0x03e8, are code 1000. The literal breaks after \x10 because the "a" of "all" would be
  // read as another hex digit.
  EXPECT_EQ(busy,
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n"
            "\x82\x10"
            "all nodes busy\r\n"
            "\x88\x02\x03\xe8");
  // The length must match the body byte for byte, and Connection: close must be the last header,
  // directly before the blank line. Socket is left out, since its answer is the 101 above.
  for (WebRoute r : {WebRoute::Page, WebRoute::NotFound, WebRoute::BadRequest}) {
    std::string head = ResponseHead(r);
    EXPECT_NE(head.find("Content-Length: " + std::to_string(ResponseBody(r).size()) + "\r\n"),
              std::string::npos);
    EXPECT_NE(head.find("Connection: close\r\n\r\n"), std::string::npos);
  }
  EXPECT_EQ(ResponseHead(WebRoute::BadRequest).substr(0, 24), "HTTP/1.1 400 Bad Request");
  EXPECT_NE(ResponseBody(WebRoute::Page).find("<title>MOONPURSE</title>"), std::string::npos);
}

// First the origin rule by itself, then the same rule as the reader applies it to a /ws request.
TEST(WebRequest, AWebSocketFromAForeignPageIsForbidden) {
  // Written with capitals and a trailing slash on purpose: it must still match the plain
  // lower-case origin in the rows.
  const std::vector<std::string> proxy = {"https://BBS.example.org/"};
  struct Row {
    const char* origin;
    const char* host;
    bool allowed;
  } rows[] = {
      {"", "door:8080", true},                  // no browser
      {"http://door:8080", "door:8080", true},  // the page's own
      {"HTTP://Door:8080", "door:8080", true},
      {"https://door:8080", "door:8080", true},
      {"http://door", "door:80", true},  // the default port written or not
      {"https://door:443", "door", true},
      {"https://bbs.example.org", "127.0.0.1:8080", true},  // the sysop's proxy
      {"https://bbs.example.org:8443", "127.0.0.1:8080", false},
      {"http://evil.example", "door:8080", false},
      {"http://door:8081", "door:8080", false},
      {"http://door.evil.example:8080", "door:8080", false},
      {"null", "door:8080", false},
      {"file://", "door:8080", false},
      {"http://door:8080/path", "door:8080", false},
      {"http://user@door:8080", "door:8080", false},
      {"http://door:8080", "", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(OriginAllowed(r.origin, r.host, proxy), r.allowed) << r.origin << " " << r.host;

  // Declared before the readers that are given its address, so it outlives them. Being empty, it
  // leaves the request's own Host as the only match.
  const std::vector<std::string> none;
  WebRequestReader foreign(&none), own(&none), bare(&none);
  EXPECT_EQ(foreign.Feed(Get("/ws", kUpgrade + kKey + "Origin: http://evil.example\r\n")),
            WebRoute::Forbidden);
  // Get sends "Host: door", so this origin is the page's own.
  EXPECT_EQ(own.Feed(Get("/ws", kUpgrade + kKey + "Origin: http://door\r\n")), WebRoute::Socket);
  EXPECT_EQ(bare.Feed(Get("/ws", kUpgrade + kKey)), WebRoute::Socket);
  EXPECT_EQ(ResponseHead(WebRoute::Forbidden).substr(0, 22), "HTTP/1.1 403 Forbidden");
}

}  // namespace
}  // namespace mp

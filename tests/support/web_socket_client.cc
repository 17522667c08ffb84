// The scripted WebSocket caller: frames written by hand, the door's frames parsed as they come.
#include "support/web_socket_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "support/door_process.h"

namespace mp::test {

namespace {

// The monotonic clock keeps the deadlines right when the system time is changed.
int64_t Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

constexpr char kMask[4] = {0x37, static_cast<char>(0xfa), 0x21, 0x3d};

}  // namespace

// Builds one frame: opcode byte, length, optional mask, payload. A final masked frame with opcode
// 2 and payload "Hi" becomes 82 82, the four mask bytes, then 7f 93 in hex.
std::string WsFrame(uint8_t opcode, std::string_view payload, bool fin, bool masked) {
  std::string f;
  f += static_cast<char>((fin ? 0x80 : 0) | opcode);
  char maskBit = masked ? static_cast<char>(0x80) : 0;
  if (payload.size() < 126) {
    f += static_cast<char>(maskBit | static_cast<char>(payload.size()));
  } else if (payload.size() < 65536) {
    f += static_cast<char>(maskBit | 126);
    // The high byte goes first: a length of 300 is sent as 01 2c.
    f += static_cast<char>(payload.size() >> 8);
    f += static_cast<char>(payload.size() & 0xff);
  } else {
    f += static_cast<char>(maskBit | 127);
    for (int shift = 56; shift >= 0; shift -= 8)
      f += static_cast<char>((payload.size() >> shift) & 0xff);
  }
  if (masked) f.append(kMask, 4);
  for (size_t i = 0; i < payload.size(); ++i)
    f += masked ? static_cast<char>(payload[i] ^ kMask[i % 4]) : payload[i];
  return f;
}

WebSocketClient::WebSocketClient(int port) : fd(ConnectLoopback(port)) {}

WebSocketClient::~WebSocketClient() { Drop(); }

// May be called repeatedly: fd becomes -1, so the destructor does not close the descriptor twice.
// What was received stays readable.
void WebSocketClient::Drop() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  closed = true;
}

void WebSocketClient::SendRaw(std::string_view bytes) {
  // send may take only part of the bytes, so the loop goes on with the rest.
  while (fd >= 0 && !bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool WebSocketClient::Handshake(int timeoutMs) {
  SendRaw(
      "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  int64_t end = Now() + timeoutMs;
  // Pump sets upgraded_ through Parse. After a refusal it stays false, so the loop keeps gathering
  // the body into head until the far end closes or the time is up.
  while (!upgraded_ && Now() < end && Pump(20)) {
  }
  return upgraded_ && head.rfind("HTTP/1.1 101", 0) == 0;
}

bool WebSocketClient::Pump(int timeoutMs) {
  if (fd < 0 || closed) return false;
  pollfd p{fd, POLLIN, 0};
  // Silence is not an end: a timeout returns true, and callers watch their own deadline.
  if (::poll(&p, 1, timeoutMs) <= 0) return true;
  char buf[16384];
  ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n > 0) {
    raw_.append(buf, static_cast<size_t>(n));
    Parse();
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) Drop();  // closed in turn, as a browser does
  return !closed;
}

void WebSocketClient::Parse() {
  if (headDone_ && !upgraded_) {  // a refusal: the rest is its body
    head += raw_;
    raw_.clear();
    return;
  }
  if (!upgraded_) {
    size_t end = raw_.find("\r\n\r\n");
    if (end == std::string::npos) {
      // raw_ is kept whole, so a blank line split between two reads is still found.
      head = raw_;
      return;
    }
    head = raw_.substr(0, end + 4);
    // Frames may arrive in the same read as the response head; they stay in raw_ for the loop
    // below.
    raw_.erase(0, end + 4);
    headDone_ = true;
    upgraded_ = head.rfind("HTTP/1.1 101", 0) == 0;
    if (!upgraded_) {
      head += raw_;
      raw_.clear();
      return;
    }
  }
  for (;;) {
    if (raw_.size() < 2) return;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(raw_[i]); };
    uint8_t opcode = byte(0) & 0x0f;
    bool masked = byte(1) & 0x80;
    size_t len = byte(1) & 0x7f, at = 2;
    if (len == 126) {
      if (raw_.size() < 4) return;
      len = (size_t{byte(2)} << 8) | byte(3);
      at = 4;
    } else if (len == 127) {
      if (raw_.size() < 10) return;
      len = 0;
      for (size_t i = 2; i < 10; ++i) len = (len << 8) | byte(i);
      at = 10;
    }
    if (masked) at += 4;  // the door never masks; a masked frame is skipped over unread
    // Nothing is removed from raw_ until the whole frame is there, so a partial one is parsed
    // again from its first byte at the next read.
    if (raw_.size() < at + len) return;
    std::string payload = raw_.substr(at, len);
    raw_.erase(0, at + len);
    if (opcode == kWsBinary || opcode == kWsText || opcode == kWsContinuation) {
      // Fragments are joined without looking at the FIN bit, and dataFrames counts each fragment.
      received += payload;
      ++dataFrames;
    } else if (opcode == kWsPing) {
      if (answerPings) SendRaw(WsFrame(kWsPong, payload));
    } else if (opcode == kWsPong) {
      pongs += payload;
    } else if (opcode == kWsClose) {
      // The casts stop a byte above 7f from being sign-extended: 03 e8 gives 1000. A close frame
      // without a code gives 0.
      closeCode = payload.size() >= 2
                      ? (static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1])
                      : 0;
      // Only the code is echoed, not the reason text. The socket stays open here; Pump drops it
      // when the far end closes.
      SendRaw(WsFrame(kWsClose, payload.substr(0, 2)));
    }
  }
}

bool WebSocketClient::WaitForText(std::string_view text, int timeoutMs, size_t from) {
  int64_t end = Now() + timeoutMs;
  while (received.find(text, from) == std::string::npos) {
    if (Now() >= end || !Pump(20)) return received.find(text, from) != std::string::npos;
  }
  return true;
}

// A close frame alone does not satisfy this, since closed is set only by Drop. Frames arriving
// meanwhile are still parsed and pings answered.
bool WebSocketClient::WaitForClose(int timeoutMs) {
  int64_t end = Now() + timeoutMs;
  while (!closed && Now() < end) Pump(20);
  return closed;
}

}  // namespace mp::test

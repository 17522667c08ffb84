// A scripted WebSocket caller for the tests of the door's web host: a raw TCP connection on which
// the test writes exactly the frames it wants (split, fragmented, masked or not, oversized), and
// which reads the door's frames back. The door's data frames are collected as the caller's
// screen bytes; its pings are answered unless told otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mp::test {

constexpr uint8_t kWsContinuation = 0x0, kWsText = 0x1, kWsBinary = 0x2, kWsClose = 0x8,
                  kWsPing = 0x9, kWsPong = 0xA;

// A frame's bytes as a client writes them (masked with a fixed key unless masked is false).
std::string WsFrame(uint8_t opcode, std::string_view payload, bool fin = true, bool masked = true);

class WebSocketClient {
 public:
  explicit WebSocketClient(int port);
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Sends raw bytes as they are (an HTTP request, frames, pieces of frames).
  void SendRaw(std::string_view bytes);
  // Sends the upgrade request for /ws and reads the response head; true on a 101.
  bool Handshake(int timeoutMs = 5000);
  // Sends keys as one masked binary frame.
  void SendKeys(std::string_view keys) { SendRaw(WsFrame(kWsBinary, keys)); }
  // Reads what arrives within timeoutMs; false once the connection is closed.
  bool Pump(int timeoutMs);
  // Waits until the data frames have carried text after offset `from`.
  bool WaitForText(std::string_view text, int timeoutMs = 5000, size_t from = 0);
  // Waits until the door has closed the TCP connection.
  bool WaitForClose(int timeoutMs = 5000);
  // Closes the TCP connection without a close frame, as a browser tab killed would.
  void Drop();

  int fd = -1;
  std::string head;      // the HTTP response head (or the whole response, for a refusal)
  std::string received;  // every data frame's payload, in order
  int closeCode = -1;    // the code of the door's close frame, once one came
  int dataFrames = 0;
  std::string pongs;  // the payloads of the door's pongs
  bool answerPings = true;
  bool closed = false;

 private:
  void Parse();
  std::string raw_;  // bytes after the head not yet parsed as frames
  bool headDone_ = false;
  bool upgraded_ = false;
};

}  // namespace mp::test

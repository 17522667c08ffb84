// The WebSocket layer: the caller's keys out of its frames however the reads cut them, pings
// answered, a browser's close echoed, each fault closed with its code, the door's bytes out as
// binary frames, and the close of a visit's end.
#include "port/web_socket_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_line.h"
#include "support/web_socket_client.h"

namespace mp {
namespace {

using namespace std::string_literals;
using test::FakeLine;
using test::kWsBinary;
using test::kWsClose;
using test::kWsContinuation;
using test::kWsPing;
using test::kWsText;
using test::WsFrame;

const std::string kAnswer = "HTTP/1.1 101 Switching Protocols\r\n\r\n";

std::string Close(int code) { return "\x88\x02"s + char(code >> 8) + char(code & 0xff); }

struct Wrapped {
  explicit Wrapped(std::string arrived = "") {
    auto inner = std::make_unique<FakeLine>();
    fake = inner.get();
    line = MakeWebSocketLine(std::move(inner), kAnswer, std::move(arrived));
  }
  // What the door reads once chunk has arrived.
  std::string Deliver(const std::string& chunk) {
    fake->ready += chunk;
    return ReadAll();
  }
  std::string ReadAll() {
    std::string got;
    char buf[7];  // small, so that held keys come out over several reads
    while (size_t n = line->ReadAvailable(buf, sizeof buf)) got.append(buf, n);
    return got;
  }
  // What the layer wrote after the handshake's answer.
  std::string Sent() const { return fake->sent.substr(kAnswer.size()); }
  FakeLine* fake;
  std::unique_ptr<Line> line;
};

TEST(WebSocketLine, KeysRepliesAndFaults) {
  std::string flood = WsFrame(kWsBinary, "", false);
  for (int i = 0; i < 100; ++i) flood += WsFrame(kWsContinuation, "", false);
  struct Case {
    const char* name;
    std::string frames;
    std::string keys;  // what the door reads
    std::string sent;  // what the layer answers
    bool gone;         // the caller is gone afterwards
  };
  const std::vector<Case> cases = {
      {"a binary message", WsFrame(kWsBinary, "abc"), "abc", "", false},
      {"a text message", WsFrame(kWsText, "7\r"), "7\r", "", false},
      {"fragments with a ping between",
       WsFrame(kWsBinary, "D", false) + WsFrame(kWsPing, "hi") + WsFrame(kWsContinuation, "A"),
       "DA", "\x8a\x02hi", false},
      {"a 16-bit length", WsFrame(kWsBinary, std::string(300, 'k')), std::string(300, 'k'), "",
       false},
      {"a 64-bit length at the bound", WsFrame(kWsBinary, std::string(16384, 'k')),
       std::string(16384, 'k'), "", false},
      {"the browser's close, its code echoed",
       WsFrame(kWsBinary, "x") + WsFrame(kWsClose, "\x03\xe9"), "x", Close(1001), true},
      {"an empty close", WsFrame(kWsClose, ""), "", "\x88\x00"s, true},
      {"a close of one byte", WsFrame(kWsClose, "\x03"), "", Close(1002), true},
      {"an unmasked frame", WsFrame(kWsBinary, "1", true, false), "", Close(1002), true},
      {"a reserved bit", "\xc2" + WsFrame(kWsBinary, "1").substr(1), "", Close(1002), true},
      {"an unknown kind", WsFrame(0x3, "1"), "", Close(1002), true},
      {"a continuation of nothing", WsFrame(kWsContinuation, "1"), "", Close(1002), true},
      {"a message inside a message", WsFrame(kWsBinary, "1", false) + WsFrame(kWsBinary, "2"), "1",
       Close(1002), true},
      {"a fragmented ping", WsFrame(kWsPing, "p", false), "", Close(1002), true},
      {"a long ping", WsFrame(kWsPing, std::string(126, 'p')), "", Close(1002), true},
      {"a frame over the bound", WsFrame(kWsBinary, std::string(16385, 'k')), "", Close(1009),
       true},
      {"fragments over the bound",
       WsFrame(kWsBinary, std::string(9000, 'k'), false) +
           WsFrame(kWsContinuation, std::string(9000, 'k')),
       std::string(9000, 'k'), Close(1009), true},
      {"a flood of empty fragments", flood, "", Close(1008), true},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", a byte at a time" : ", whole"));
      Wrapped w;
      std::string keys;
      if (byteByByte) {
        for (char b : c.frames) keys += w.Deliver(std::string(1, b));
      } else {
        keys = w.Deliver(c.frames);
      }
      EXPECT_EQ(keys, c.keys);
      EXPECT_EQ(w.Sent(), c.sent);
      EXPECT_EQ(!w.line->CarrierPresent(), c.gone);
      EXPECT_EQ(w.fake->dtrDropped, c.gone && c.sent != Close(1001) && c.sent != "\x88\x00"s);
      if (c.gone) {  // nothing more is read or sent
        EXPECT_LT(w.line->PollFd(), 0);
        EXPECT_FALSE(w.line->Write("more"));
      }
    }
  }
}

TEST(WebSocketLine, TheAnswerGoesFirstAndEarlyFramesAreRead) {
  Wrapped w(WsFrame(kWsBinary, "\r").substr(0, 3));
  EXPECT_EQ(w.fake->sent, kAnswer);
  EXPECT_EQ(w.Deliver(WsFrame(kWsBinary, "\r").substr(3)), "\r");
}

TEST(WebSocketLine, EachWriteIsOneBinaryFrame) {
  struct Case {
    size_t size;
    std::string header;
  } cases[] = {
      {0, "\x82\x00"s},
      {125, "\x82\x7d"s},
      {126, "\x82\x7e\x00\x7e"s},
      {65535, "\x82\x7e\xff\xff"s},
      {65536, "\x82\x7f\x00\x00\x00\x00\x00\x01\x00\x00"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Wrapped w;
    const std::string bytes(c.size, '\xcd');
    ASSERT_TRUE(w.line->Write(bytes));
    EXPECT_EQ(w.Sent(), c.header + bytes);
  }
}

TEST(WebSocketLine, TheVisitsEndClosesNormally) {
  {
    Wrapped w;
    w.line->Close();
    EXPECT_EQ(w.Sent(), Close(1000));
    EXPECT_TRUE(w.fake->closed);
  }
  {  // the door hangs up: the browser hears the same close, once
    Wrapped w;
    w.line->DropDtr();
    w.line->Close();
    EXPECT_EQ(w.Sent(), Close(1000));
    EXPECT_TRUE(w.fake->dtrDropped);
  }
  {  // a browser that closed first has had its echo and gets nothing more
    Wrapped w;
    w.Deliver(WsFrame(kWsClose, "\x03\xe8"));
    w.line->Close();
    EXPECT_EQ(w.Sent(), Close(1000));
  }
  {  // a pong after a sent close is not owed
    Wrapped w;
    w.line->DropDtr();
    w.Deliver(WsFrame(kWsPing, "p"));
    EXPECT_EQ(w.Sent(), Close(1000));
  }
}

TEST(WebSocketLine, ASilentCallerHasATimer) {
  Wrapped w;
  const std::optional<int64_t> due = w.line->TimerDueInMs();
  ASSERT_TRUE(due);
  EXPECT_LE(*due, kWebSocketSilenceMs / 2);
  w.Deliver(WsFrame(kWsClose, ""));
  EXPECT_FALSE(w.line->TimerDueInMs());  // a gone caller has nothing left to time
}

}  // namespace
}  // namespace mp

// The frame counter under the WebSocket line: the frames of a message and of a second, zero-length
// ones included, whatever pieces the bytes come in.
#include "port/web_socket_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace mp {
namespace {

// A client's frame: masked, with an empty or short payload.
std::string Frame(unsigned char opcode, bool fin, size_t payload = 0) {
  std::string f;
  f += static_cast<char>((fin ? 0x80 : 0) | opcode);
  if (payload < 126) {
    f += static_cast<char>(0x80 | payload);
  } else {
    f += static_cast<char>(0x80 | 126);
    f += static_cast<char>(payload >> 8);
    f += static_cast<char>(payload & 0xff);
  }
  f += std::string("\x01\x02\x03\x04", 4) + std::string(payload, 'k');
  return f;
}

std::string Message(int frames, size_t payload = 0) {
  std::string m = Frame(0x2, frames == 1, payload);
  for (int i = 1; i < frames; ++i) m += Frame(0x0, i == frames - 1, payload);
  return m;
}

// Feeds the bytes in pieces of `piece` (0: at once) at the time given; whether all passed.
bool FeedAll(FrameCounter& c, const std::string& bytes, int64_t nowMs, size_t piece = 0) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (piece == 0) return c.Feed(p, bytes.size(), nowMs);
  for (size_t at = 0; at < bytes.size(); at += piece)
    if (!c.Feed(p + at, std::min(piece, bytes.size() - at), nowMs)) return false;
  return true;
}

TEST(WebSocketFrames, MessagesAndSecondsAreBounded) {
  struct Row {
    const char* what;
    std::string bytes;
    bool passes;
    int64_t frames;
  } rows[] = {
      {"keys, a few bytes a message", Message(1, 3) + Message(1, 1) + Message(1, 300), true, 3},
      {"a message of 64 frames", Message(kMaxFramesPerMessage), true, kMaxFramesPerMessage},
      {"65 empty frames in one message", Message(kMaxFramesPerMessage + 1), false,
       kMaxFramesPerMessage + 1},
      {"pings between fragments do not count to the message",
       Frame(0x2, false) + Frame(0x9, true, 5) + Frame(0x0, true), true, 3},
  };
  for (const Row& r : rows) {
    for (size_t piece : {size_t{0}, size_t{1}, size_t{5}}) {
      FrameCounter c;
      EXPECT_EQ(FeedAll(c, r.bytes, 0, piece), r.passes) << r.what << " in pieces of " << piece;
      EXPECT_EQ(c.frames(), r.frames) << r.what << " in pieces of " << piece;
    }
  }
  // A thousand one-frame messages a second pass; one more in the same second does not; the
  // same spread over two seconds does.
  std::string thousand;
  for (int i = 0; i < kMaxFramesPerSecond; ++i) thousand += Frame(0x2, true);
  FrameCounter fast;
  EXPECT_TRUE(FeedAll(fast, thousand, 5000));
  EXPECT_FALSE(FeedAll(fast, Frame(0x2, true), 5999));
  FrameCounter spread;
  EXPECT_TRUE(FeedAll(spread, thousand, 5000));
  EXPECT_TRUE(FeedAll(spread, thousand, 6000));
}

}  // namespace
}  // namespace mp

// The frames a WebSocket caller sends, counted from the raw bytes as they arrive, zero-length ones
// included: a message may have at most kMaxFramesPerMessage, a second at most kMaxFramesPerSecond.
// A caller's keys come a message of a few bytes at a time, pings between; a stream of empty
// continuation frames is nobody's typing, and a caller over a bound is closed (1008).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp {

inline constexpr int kMaxFramesPerMessage = 64;
inline constexpr int kMaxFramesPerSecond = 1000;

class FrameCounter {
 public:
  // Takes the caller's next bytes at monotonic time nowMs; false once a bound is passed.
  bool Feed(const unsigned char* bytes, size_t n, int64_t nowMs);
  int64_t frames() const { return frames_; }

 private:
  bool StartFrame(int64_t nowMs);
  enum class State { Start, Length, Extended, Mask, Payload } state_ = State::Start;
  unsigned char first_ = 0;
  int extended_ = 0;      // length bytes still to read
  uint64_t length_ = 0;   // of the payload
  int mask_ = 0;          // mask bytes still to read
  uint64_t payload_ = 0;  // payload bytes still to read
  int inMessage_ = 0;     // frames of the data message under way
  int64_t secondStart_ = 0;
  int inSecond_ = 0;
  int64_t frames_ = 0;
  bool over_ = false;
};

}  // namespace mp

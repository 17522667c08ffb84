// Reading frame headers (RFC 6455, section 5.2) just far enough to count the frames.
#include "port/web_socket_frames.h"

#include <algorithm>

namespace mp {

bool FrameCounter::StartFrame(int64_t nowMs) {
  ++frames_;
  if (nowMs - secondStart_ >= 1000) {
    secondStart_ = nowMs;
    inSecond_ = 0;
  }
  const bool control = (first_ & 0x08) != 0;
  const bool fin = (first_ & 0x80) != 0;
  if (++inSecond_ > kMaxFramesPerSecond) return false;
  if (!control) {
    if (++inMessage_ > kMaxFramesPerMessage) return false;
    if (fin) inMessage_ = 0;
  }
  return true;
}

bool FrameCounter::Feed(const unsigned char* bytes, size_t n, int64_t nowMs) {
  for (size_t i = 0; i < n && !over_;) {
    const unsigned char b = bytes[i];
    switch (state_) {
      case State::Start:
        first_ = b;
        state_ = State::Length;
        ++i;
        break;
      case State::Length:
        mask_ = (b & 0x80) ? 4 : 0;
        length_ = b & 0x7f;
        extended_ = length_ == 126 ? 2 : length_ == 127 ? 8 : 0;
        if (extended_) length_ = 0;
        state_ = extended_ ? State::Extended : State::Mask;
        ++i;
        break;
      case State::Extended:
        length_ = (length_ << 8) | b;
        if (--extended_ == 0) state_ = State::Mask;
        ++i;
        break;
      case State::Mask:
        if (mask_ > 0) {
          --mask_;
          ++i;
        }
        if (mask_ == 0) {
          over_ = !StartFrame(nowMs);
          payload_ = length_;
          state_ = payload_ ? State::Payload : State::Start;
        }
        break;
      case State::Payload: {
        const uint64_t take = std::min<uint64_t>(payload_, n - i);
        payload_ -= take;
        i += static_cast<size_t>(take);
        if (payload_ == 0) state_ = State::Start;
        break;
      }
    }
  }
  // A header that ends exactly with the bytes (an unmasked frame, or the last mask byte) is counted
  // now, not at the next byte.
  if (!over_ && state_ == State::Mask && mask_ == 0) {
    over_ = !StartFrame(nowMs);
    payload_ = length_;
    state_ = payload_ ? State::Payload : State::Start;
  }
  return !over_;
}

}  // namespace mp

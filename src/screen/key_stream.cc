// One side's key stream.
#include "screen/key_stream.h"

#include <vector>

namespace mp {

// Bytes pass through the decoder, and each finished unit goes past the filter and then the size
// cap into the queue, which callers empty.
void KeyStream::Queue(std::string unit) {
  if (filter_ && filter_(unit)) return;
  if (queue_.size() < maxQueued_) queue_.push_back(std::move(unit));
}

void KeyStream::Feed(std::string_view bytes, int64_t nowMs) {
  std::vector<std::string> units;
  decoder_.Feed(bytes, units);
  for (std::string& u : units) Queue(std::move(u));
  // Each feed that ends inside a sequence restarts the wait: held at 1000 and fed again at 1200,
  // it is due at 1500.
  if (decoder_.Pending()) heldSinceMs_ = nowMs;
}

void KeyStream::ExpireIfOverdue(int64_t nowMs) {
  // Keys already queued are taken first.
  if (!queue_.empty() || !Overdue(nowMs)) return;
  std::vector<std::string> units;
  decoder_.Expire(units);
  for (std::string& u : units) Queue(std::move(u));
}

std::optional<int64_t> KeyStream::Deadline() const {
  if (!decoder_.Pending()) return std::nullopt;
  return heldSinceMs_ + kEscapeWaitMs;
}

std::string KeyStream::Take() {
  if (queue_.empty()) return "";
  std::string key = std::move(queue_.front());
  queue_.pop_front();
  return key;
}

std::deque<std::string> KeyStream::TakeAll() {
  std::deque<std::string> all;
  all.swap(queue_);
  return all;
}

void KeyStream::Reset() {
  // A fresh decoder drops the held bytes; the filter stays set.
  decoder_ = KeyDecoder(source_);
  queue_.clear();
  heldSinceMs_ = 0;
}

}  // namespace mp

// One side's keys as they arrive: the key decoder, when the last byte of a cut sequence came, and
// the keys decoded and not yet taken. A sequence held with no byte after it for kEscapeWaitMs is
// over: a lone ESC is the Esc key, a part of a sequence one key that names nothing. The caller's
// line and the sysop's keyboard each have one; time is given in (monotonic ms), never read here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "screen/key_decoder.h"

namespace mp {

// How long the rest of an escape sequence may take to arrive before a lone ESC is the Esc key.
constexpr int64_t kEscapeWaitMs = 300;

class KeyStream {
 public:
  // Keys beyond maxQueued are dropped (a paste cannot fill memory).
  explicit KeyStream(KeySource source, size_t maxQueued = std::numeric_limits<size_t>::max())
      : decoder_(source), source_(source), maxQueued_(maxQueued) {}
  // Sees every key as it is decoded; a key it answers true for is taken by it and never queued.
  void SetFilter(std::function<bool(const std::string&)> filter) { filter_ = std::move(filter); }
  // Bytes that arrived at nowMs; the keys they complete join the queue.
  void Feed(std::string_view bytes, int64_t nowMs);
  // A held sequence no byte followed for the wait is over at nowMs.
  bool Overdue(int64_t nowMs) const {
    return decoder_.Pending() && nowMs >= heldSinceMs_ + kEscapeWaitMs;
  }
  // With no key queued, an overdue held sequence becomes its key.
  void ExpireIfOverdue(int64_t nowMs);
  // When a held sequence becomes a key unless more bytes come; none when nothing is held.
  std::optional<int64_t> Deadline() const;
  bool HasKey() const { return !queue_.empty(); }
  // The next key; "" when none is queued.
  std::string Take();
  // Every key queued, in order.
  std::deque<std::string> TakeAll();
  // Drops the keys queued; a sequence still coming in stays held, so that its last bytes, arriving
  // later, are not taken for letters.
  void DropKeys() { queue_.clear(); }
  // Forgets everything, the held sequence too.
  void Reset();

 private:
  void Queue(std::string unit);

  KeyDecoder decoder_;
  KeySource source_;
  size_t maxQueued_;
  std::function<bool(const std::string&)> filter_;
  int64_t heldSinceMs_ = 0;
  std::deque<std::string> queue_;
};

}  // namespace mp

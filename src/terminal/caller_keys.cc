// The caller's keys over the serial-port component's receive buffer.
#include "terminal/caller_keys.h"

#include <iterator>

#include "port/local_keyboard.h"

namespace mp {

namespace {

// Feeds one received byte; the keys it completes join `ready`.
void FeedByte(CallerKeys& keys, char c, Clock& clock) {
  std::vector<std::string> units;
  keys.decoder.Feed(std::string_view(&c, 1), units);
  for (std::string& u : units) keys.ready.push_back(std::move(u));
  if (keys.decoder.Pending()) keys.heldSinceMs = clock.MonotonicMs();
}

bool Overdue(const CallerKeys& keys, Clock& clock) {
  return keys.decoder.Pending() && clock.MonotonicMs() >= keys.heldSinceMs + kEscapeWaitMs;
}

void ExpireHeld(CallerKeys& keys) {
  std::vector<std::string> units;
  keys.decoder.Expire(units);
  for (std::string& u : units) keys.ready.push_back(std::move(u));
}

}  // namespace

std::optional<std::string> NextCallerKey(Port& port, CallerKeys& keys, Clock& clock) {
  while (keys.ready.empty() && CharsWaiting(port) > 0) FeedByte(keys, ReadChar(port), clock);
  if (keys.ready.empty() && Overdue(keys, clock)) ExpireHeld(keys);
  if (keys.ready.empty()) return std::nullopt;
  std::string key = std::move(keys.ready.front());
  keys.ready.pop_front();
  return key;
}

std::vector<std::string> TakeCallerKeys(Port& port, CallerKeys& keys, Clock& clock) {
  // One buffer's worth at most: a caller who never stops sending cannot hold the door here.
  for (size_t n = 0; n < kReceiveBufferSize && CharsWaiting(port) > 0; ++n)
    FeedByte(keys, ReadChar(port), clock);
  if (keys.ready.empty() && Overdue(keys, clock)) ExpireHeld(keys);
  std::vector<std::string> out(std::make_move_iterator(keys.ready.begin()),
                               std::make_move_iterator(keys.ready.end()));
  keys.ready.clear();
  return out;
}

bool CallerKeyWaiting(Port& port, const CallerKeys& keys, Clock& clock) {
  return !keys.ready.empty() || CharsWaiting(port) > 0 || Overdue(keys, clock);
}

std::optional<int64_t> CallerKeyDeadline(const CallerKeys& keys) {
  if (!keys.decoder.Pending()) return std::nullopt;
  return keys.heldSinceMs + kEscapeWaitMs;
}

// The bytes go through the decoder rather than being dropped as they are, so that a sequence cut
// by the flush is still known for one when its rest arrives.
void FlushCallerKeys(Port& port, CallerKeys& keys, Clock& clock) {
  PumpTypeAhead(port);
  while (port.rxCount > 0) FeedByte(keys, ReadChar(port), clock);
  keys.ready.clear();
}

}  // namespace mp

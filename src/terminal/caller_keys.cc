// The caller's keys over the serial-port component's receive buffer.
#include "terminal/caller_keys.h"

#include <iterator>

namespace mp {

namespace {

void FeedByte(KeyStream& keys, char c, Clock& clock) {
  keys.Feed(std::string_view(&c, 1), clock.MonotonicMs());
}

}  // namespace

std::optional<std::string> NextCallerKey(Port& port, KeyStream& keys, Clock& clock) {
  while (!keys.HasKey() && CharsWaiting(port) > 0) FeedByte(keys, ReadChar(port), clock);
  keys.ExpireIfOverdue(clock.MonotonicMs());
  if (!keys.HasKey()) return std::nullopt;
  return keys.Take();
}

std::vector<std::string> TakeCallerKeys(Port& port, KeyStream& keys, Clock& clock) {
  // One buffer's worth at most: a caller who never stops sending cannot hold the door here.
  for (size_t n = 0; n < kReceiveBufferSize && CharsWaiting(port) > 0; ++n)
    FeedByte(keys, ReadChar(port), clock);
  keys.ExpireIfOverdue(clock.MonotonicMs());
  std::deque<std::string> all = keys.TakeAll();
  return std::vector<std::string>(std::make_move_iterator(all.begin()),
                                  std::make_move_iterator(all.end()));
}

bool CallerKeyWaiting(Port& port, const KeyStream& keys, Clock& clock) {
  return keys.HasKey() || CharsWaiting(port) > 0 || keys.Overdue(clock.MonotonicMs());
}

std::optional<int64_t> CallerKeyDeadline(const KeyStream& keys) { return keys.Deadline(); }

// The bytes go through the decoder rather than being dropped as they are, so that a sequence cut
// by the flush is still known for one when its rest arrives.
void FlushCallerKeys(Port& port, KeyStream& keys, Clock& clock) {
  PumpTypeAhead(port);
  while (port.Buffered() > 0) FeedByte(keys, ReadChar(port), clock);
  keys.DropKeys();
}

}  // namespace mp

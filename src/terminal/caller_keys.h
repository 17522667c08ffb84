// The caller's keys: the bytes of the port's receive buffer fed to the caller's key stream one at
// a time, so that a cursor or function key is one key that names no character however the line
// splits it, and the bytes after a key stay in the buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "port/port.h"
#include "screen/key_stream.h"

namespace mp {

// The next whole key, reading from the receive buffer only the bytes it needs (the bytes after it
// stay there). None when nothing has arrived or a sequence is still coming in. A held lone ESC
// with no byte after it for kEscapeWaitMs is the Esc key; a held part of a sequence is one key
// that names nothing.
std::optional<std::string> NextCallerKey(Port& port, KeyStream& keys, Clock& clock);
// Every key complete in what has arrived, in order.
std::vector<std::string> TakeCallerKeys(Port& port, KeyStream& keys, Clock& clock);
// True when a key is decoded, a byte is waiting, or a held sequence is overdue.
bool CallerKeyWaiting(Port& port, const KeyStream& keys, Clock& clock);
// When a held sequence becomes a key unless more bytes come; none when nothing is held.
std::optional<int64_t> CallerKeyDeadline(const KeyStream& keys);
// Discards what the caller typed ahead, keys decoded and bytes waiting alike. A sequence still
// coming in stays held, so that its last bytes, arriving later, are not taken for letters.
void FlushCallerKeys(Port& port, KeyStream& keys, Clock& clock);

}  // namespace mp

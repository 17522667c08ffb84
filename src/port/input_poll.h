// The one poll every wait of the door blocks in: the sysop's keyboard, the caller's line and the
// signal wake, until one of them has something or the timeout passes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace mp {

// What the poll found on the caller's line.
struct LineEvents {
  bool active = false;  // anything at all: bytes, an end of file, a hang-up or an error
  bool gone = false;    // a hang-up, the caller's end of file, an error or a closed descriptor
};

// Blocks until the keyboard (-1: none) or the line (-1: none) has something, a hang-up signal
// arrived, or timeoutMs passed (none: no timeout). None when nothing can ever arrive (no
// descriptor at all and no timeout) or the poll failed; an interrupted poll finds nothing.
std::optional<LineEvents> PollInputs(int keyboardFd, int lineFd, std::optional<int64_t> timeoutMs);
// The same, waiting also on `others` for reading; `ready` gets those of them that had something.
std::optional<LineEvents> PollInputs(int keyboardFd, int lineFd, const std::vector<int>& others,
                                     std::vector<int>& ready, std::optional<int64_t> timeoutMs);

}  // namespace mp

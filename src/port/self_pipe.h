// A self-pipe: a signal handler writes a byte, so a poll() that waits on the read end wakes at
// once. The door's hang-up signals and the listener's stop and child signals each use one.
#pragma once

namespace mp {

struct SelfPipe {
  int readFd = -1, writeFd = -1;

  // Non-blocking and close-on-exec; false (and no descriptors) when the pipe cannot be made.
  bool Open();
  // Async-signal-safe; keeps errno.
  void Wake() const;
  // Reads away every byte written so far.
  void Drain() const;
  void Close();
};

}  // namespace mp

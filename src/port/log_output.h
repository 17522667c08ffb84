// Where the listener's log lines go: a bounded queue in front of standard output (or a file),
// written only as far as the output takes it at once, so a log reader that stalls (a pipe nobody
// reads, a terminal paused with Ctrl-S) never stops the listener. Lines that find the queue full
// are dropped and counted; once the queue has drained, the count is logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace mp {

inline constexpr size_t kLogQueueBytes = 64 * 1024;

class LogOutput {
 public:
  // Standard output, through a descriptor of its own that never waits (for a pipe or terminal, a
  // new open of it; otherwise standard output itself made non-blocking), or the file at path
  // (appended to, created 0644 less the umask). False, with errno, when the file cannot be opened.
  bool Open(const std::string& path = "");
  // Queues a line (ended by "\n") and writes what the output takes now.
  void Add(const std::string& line);
  // Writes what the output takes now.
  void Flush();
  // Whether lines wait for the output (the listener then waits for it to take more).
  bool Waiting() const { return !lines_.empty(); }
  int fd() const { return fd_; }
  uint64_t droppedInAll() const { return droppedInAll_; }

 private:
  void Queue(std::string line);
  int fd_ = 1;
  std::deque<std::string> lines_;
  size_t bytes_ = 0;      // queued bytes
  size_t offset_ = 0;     // of the first line, already written
  uint64_t dropped_ = 0;  // since the count was last logged
  uint64_t droppedInAll_ = 0;
};

}  // namespace mp

// The caller's line as the door sees it: bytes in without waiting, bytes out, a carrier test and a
// hang-up. Backends: no line at all (no_line.h), a descriptor line (fd_line.h: stdio, an inherited
// socket or tty, a serial device opened by path), with telnet and modern terminal layers on top,
// chosen in line_select.h. Tests put a fake line here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mp {

class Line {
 public:
  virtual ~Line() = default;
  // The descriptor to poll for arriving bytes; -1 when nothing can ever arrive (also once an end of
  // file, a hang-up or a write error has shown the caller gone).
  virtual int PollFd() const = 0;
  // Reads what has already arrived, never waiting. Returns the number of bytes stored; 0 when none.
  // End of file or a read error marks the carrier as gone.
  virtual size_t ReadAvailable(char* buf, size_t cap) = 0;
  // The last ReadAvailable left nothing behind of what had arrived (it came back short, or found
  // nothing): the line needs reading again only once poll reports it readable. A line that cannot
  // tell answers false and is read until it returns nothing.
  virtual bool Drained() const { return false; }
  // Hands bytes to the kernel, waiting while the line is busy (at most writeTimeoutMs without
  // progress). False when the line is gone; the carrier is then marked as gone.
  virtual bool Write(std::string_view bytes) = 0;
  // No EOF, hang-up or write error seen, and DCD up on a tty with modem control (one ioctl there;
  // nothing is asked of a socket or pipe, which report their end to reads, writes and poll).
  virtual bool CarrierPresent() = 0;
  // Drops DTR on a tty, shuts a socket down, does nothing on a pipe.
  virtual void DropDtr() = 0;
  // Restores what was changed at open (tty modes) and releases the descriptors the line owns.
  virtual void Close() = 0;
  // Waits, at most maxMs, until the kernel has passed on everything written (the output queue of a
  // tty or socket is empty): a BBS that stops carrying the line the moment the door exits would
  // drop the rest. Returns at once on a line that is gone.
  virtual void AwaitOutputSent(int maxMs) { (void)maxMs; }
  // Called each time the door is about to block waiting for input (a seam for scripted lines, and
  // where a line does its own timed work).
  virtual void OnWait() {}
  // How long until the line has timed work of its own for OnWait (a keep-alive, a silence that
  // means the caller is gone); none when it has none.
  virtual std::optional<int64_t> TimerDueInMs() const { return std::nullopt; }
  // Number of write() calls made, for the benchmarks.
  virtual long WriteCalls() const { return 0; }

  int writeTimeoutMs = 60000;
};

}  // namespace mp

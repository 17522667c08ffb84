// The caller's line as the door sees it: bytes in without waiting, bytes out, a carrier test and a
// hang-up. Backends: no line at all, a descriptor line (stdio, an inherited socket or tty, a serial
// device opened by path), with telnet and UTF-8 layers on top. Tests put a fake line here.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace mp {

class Line {
 public:
  virtual ~Line() = default;
  // The descriptor to poll for arriving bytes; -1 when nothing can ever arrive.
  virtual int PollFd() const = 0;
  // Reads what has already arrived, never waiting. Returns the number of bytes stored; 0 when none.
  // End of file or a read error marks the carrier as gone.
  virtual size_t ReadAvailable(char* buf, size_t cap) = 0;
  // Hands bytes to the kernel, waiting while the line is busy (at most writeTimeoutMs without
  // progress). False when the line is gone; the carrier is then marked as gone.
  virtual bool Write(std::string_view bytes) = 0;
  // DCD on a tty with modem control; no EOF, hang-up or write error seen on a socket or pipe.
  virtual bool CarrierPresent() = 0;
  // Drops DTR on a tty, shuts a socket down, does nothing on a pipe.
  virtual void DropDtr() = 0;
  // Restores what was changed at open (tty modes) and releases the descriptors the line owns.
  virtual void Close() = 0;
  // Called each time the door is about to block waiting for input (a seam for scripted lines).
  virtual void OnWait() {}
  // Number of write() calls made, for the benchmarks.
  virtual long WriteCalls() const { return 0; }

  int writeTimeoutMs = 60000;
};

// How the caller's line is reached, chosen by the options before the door's own arguments.
struct LineSpec {
  enum class Kind { Default, Stdio, Fd, Device } kind = Kind::Default;
  int fd = -1;           // Kind::Fd
  std::string device;    // Kind::Device
  bool telnet = false;   // the door speaks telnet on the line
  bool utf8 = false;     // CP437 output is translated to UTF-8
  bool modern = false;   // a modern terminal: UTF-8, a home after each clear, DEL as BS
};

// A line that sends nothing and never receives (port 0).
std::unique_ptr<Line> MakeNoLine();

// A line on descriptors the door inherited: inFd for reading, outFd for writing (the same for a
// socket or tty). A tty is put in raw mode until Close(); nothing else about it changes (the speed,
// data bits and parity stay as the BBS set them). ownsFds closes them at Close().
std::unique_ptr<Line> MakeFdLine(int inFd, int outFd, bool ownsFds);

// A serial device opened by path, in raw mode, speed kept. Null when it cannot be opened.
std::unique_ptr<Line> OpenDeviceLine(const std::string& path);

// What an inherited descriptor is, for a drop file that names one as the caller's line: not open,
// a socket, a terminal (the door's controlling terminal apart), or something else.
enum class HandleKind { Closed, Socket, Tty, ControllingTty, Other };
HandleKind InheritedHandleKind(int fd);

// The line for a nonzero port digit under the given spec; null when it cannot be opened.
std::unique_ptr<Line> OpenLineFor(const LineSpec& spec, int portDigit);

}  // namespace mp

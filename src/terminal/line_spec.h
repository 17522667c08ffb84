// How the caller's line is reached: chosen by the door's options (or a DOOR32.SYS) before the port
// opens, and read by the platform layer when it opens the line.
#pragma once

#include <string>

namespace mp {

struct LineSpec {
  enum class Kind { Default, Stdio, Fd, Device } kind = Kind::Default;
  int fd = -1;           // Kind::Fd
  std::string device;    // Kind::Device
  bool telnet = false;   // the door speaks telnet on the line
  bool utf8 = false;     // CP437 output is translated to UTF-8
};

// What an inherited descriptor is, for a drop file that names one as the caller's line: not open,
// a socket, a terminal (the door's controlling terminal apart), or something else.
enum class HandleKind { Closed, Socket, Tty, ControllingTty, Other };

}  // namespace mp

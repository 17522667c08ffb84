// How the caller's line is reached: chosen by the door's options (or a DOOR32.SYS) before the port
// opens, and read by the platform layer when it opens the line.
#pragma once

#include <string>

namespace mp {

// What the caller's terminal speaks. Bbs: CP437 and the BBS dialect of ANSI, every byte exactly
// as the door writes it. Modern: a UTF-8 terminal of today, reached through the modern terminal
// layer (port/modern_line.h). Auto: asked of the terminal itself before the ANSI notice, which
// then makes it one of the other two (terminal_probe.h).
enum class TerminalProfile { Bbs, Modern, Auto };

struct LineSpec {
  enum class Kind { Default, Stdio, Fd, Device } kind = Kind::Default;
  int fd = -1;           // Kind::Fd
  std::string device;    // Kind::Device
  bool telnet = false;   // the door speaks telnet on the line
  TerminalProfile profile = TerminalProfile::Bbs;
};

// What an inherited descriptor is, for a drop file that names one as the caller's line: not open,
// a socket, a terminal (the door's controlling terminal apart), or something else.
enum class HandleKind { Closed, Socket, Tty, ControllingTty, Other };

}  // namespace mp

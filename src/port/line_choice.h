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

// A device or an outgoing connection is opened when the options are read (ReachLine, in
// reach_line.h), so that a line the door cannot have ends the run before any visit; the port then
// adopts what was opened.
struct LineChoice {
  enum class Kind { Default, Stdio, Fd, Device, Connect } kind = Kind::Default;
  int fd = -1;             // Kind::Fd; Kind::Device and Kind::Connect once reached
  std::string device;      // Kind::Device
  std::string host;        // Kind::Connect: a numeric address or a name
  std::string service;     // Kind::Connect: the port number
  bool telnet = false;     // the door speaks telnet on the line
  bool rlogin = false;     // a BBS reached the door by RLogin; its start has been read
  bool webSocket = false;  // a browser's WebSocket, its request read by the web host
  std::string answer;      // WebSocket: the handshake's response head, still to be sent
  std::string arrived;     // caller bytes that came with the RLogin start or the request
  TerminalProfile profile = TerminalProfile::Bbs;
  std::string text;  // the --line value as given, for the system log ("" without one)
};

// What an inherited descriptor is, for a drop file that names one as the caller's line: not open,
// a socket, a terminal (the door's controlling terminal apart), or something else.
enum class HandleKind { Closed, Socket, Tty, ControllingTty, Other };

}  // namespace mp

// Which terminal is the caller's, from the kernel's own record of the controlling terminal.
#include "port/sysop_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace mp {

namespace {

// Whether a descriptor is the door's controlling terminal. (Comparing device numbers with an open
// /dev/tty cannot tell: that descriptor reports the /dev/tty node itself, not the terminal.)
bool IsControllingTerminal(int fd) { return fd >= 0 && isatty(fd) && tcgetsid(fd) != -1; }

// Whether a device path names the controlling terminal, from the kernel's record of it; a path is
// compared without being opened, since opening a serial device can change its modem lines.
bool NamesControllingTerminal(const std::string& path) {
  struct stat dev;
  if (::stat(path.c_str(), &dev) != 0 || !S_ISCHR(dev.st_mode)) return false;
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return false;
  char buf[1024];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  const char* rest = std::strrchr(buf, ')');  // the command name may hold blanks and parentheses
  unsigned long ttyNr = 0;
  char state;
  int ppid, pgrp, session;
  if (!rest ||
      std::sscanf(rest + 1, " %c %d %d %d %lu", &state, &ppid, &pgrp, &session, &ttyNr) != 5)
    return false;
  unsigned int ttyMajor = (ttyNr >> 8) & 0xfff,
               ttyMinor = (ttyNr & 0xff) | ((ttyNr >> 12) & 0xfff00);
  return ttyNr != 0 && major(dev.st_rdev) == ttyMajor && minor(dev.st_rdev) == ttyMinor;
}

}  // namespace

int OpenSysopTerminal(const LineChoice& choice) {
  bool callers = false;
  switch (choice.kind) {
    case LineChoice::Kind::Stdio:
      callers = IsControllingTerminal(0) || IsControllingTerminal(1);
      break;
    case LineChoice::Kind::Fd: callers = IsControllingTerminal(choice.fd); break;
    case LineChoice::Kind::Device: callers = NamesControllingTerminal(choice.device); break;
    case LineChoice::Kind::Connect:
    case LineChoice::Kind::Default: break;
  }
  if (callers) return -1;
  // Its own open of /dev/tty, non-blocking: a sysop's terminal that stops reading costs frames of
  // the console, never the caller's visit.
  return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace mp

// The raw terminal mode shared by the caller's tty line and the sysop's keyboard.
#include "port/raw_mode.h"

namespace mp {

termios RawMode(const termios& mode) {
  termios raw = mode;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace mp

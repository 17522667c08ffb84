// Raw mode for a terminal the door reads key by key: no echo, no line editing, no signals from
// keys, no CR/LF translation and no output processing; one byte is enough for a read.
#pragma once

#include <termios.h>

namespace mp {

// `mode` made raw; the character size, parity and speed stay as they were.
termios RawMode(const termios& mode);

}  // namespace mp

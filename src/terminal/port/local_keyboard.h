// The sysop's keyboard: the door's own terminal in raw mode. A key press is one unit: one byte, or
// a zero byte and a PC scan code for arrows and function keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

namespace mp {

// Splits bytes from a terminal into key units; escape sequences of arrows, Home/End, PgUp/PgDn,
// Insert/Delete and F1-F10 become "\0" + scan code, an unknown sequence becomes one ignored unit
// "\0\0", a lone ESC stays ESC.
std::vector<std::string> DecodeKeys(std::string_view bytes);

class LocalKeyboard {
 public:
  // Puts the terminal on fd in raw mode (restored by Restore and on every way out); -1 = no keyboard.
  void Attach(int fd);
  int PollFd() const { return fd_; }
  // Reads what the terminal has without waiting and queues the decoded units.
  void Pump();
  bool KeyWaiting();
  // The next key unit; "" when none is waiting.
  std::string ReadUnit();
  void Restore();

 private:
  int fd_ = -1;
  bool saved_ = false;
  termios original_{};
  std::vector<std::string> queue_;
};

}  // namespace mp

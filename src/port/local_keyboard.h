// The sysop's keyboard: the door's own terminal in raw mode. A key press is one unit: one byte, or
// a zero byte and a PC scan code for arrows and function keys (screen/key_decoder.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "common/clock.h"
#include "screen/key_stream.h"

namespace mp {

class LocalKeyboard {
 public:
  // Puts the terminal on fd in raw mode (restored by Restore and on every way out); -1 = no keyboard.
  void Attach(int fd);
  // The clock that times a lone ESC; without one, a held ESC waits for the next bytes.
  void UseClock(Clock* clock) { clock_ = clock; }
  // Sees every unit as it is decoded; a unit it answers true for is taken by it and never
  // queued (the sysop's own keys, which no reader of the keyboard may get).
  void SetFilter(std::function<bool(const std::string&)> filter) {
    keys_.SetFilter(std::move(filter));
  }
  int PollFd() const { return fd_; }
  // Reads what the terminal has without waiting and queues the decoded units.
  void Pump();
  // Bytes as if the terminal had sent them (the decoder's state carries on).
  void Take(std::string_view bytes);
  bool KeyWaiting();
  // The next key unit; "" when none is waiting.
  std::string ReadUnit();
  // When a held ESC becomes the Esc key unless more bytes come; none when nothing is held.
  std::optional<int64_t> EscapeDeadline() const;
  void Restore();

 private:
  static constexpr size_t kMaxQueued = 1024;

  int fd_ = -1;
  bool saved_ = false;
  termios original_{};
  Clock* clock_ = nullptr;
  KeyStream keys_{KeySource::Sysop, kMaxQueued};
};

}  // namespace mp

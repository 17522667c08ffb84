// Mirrors the local grid on the sysop's own terminal, when the door has one: each present sends
// only the difference from the frame shown last, CP437 as the matching Unicode characters, the PC
// attributes as SGR colours.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "terminal/port/local_screen.h"

namespace mp {

// The bytes that turn the frame `last` (nothing known when null) into `now` on an ANSI/UTF-8
// terminal, ending with the cursor at now's cursor.
std::string RenderFrameDiff(const LocalScreen* last, const LocalScreen& now);

// Unicode text of a CP437 byte, as UTF-8.
std::string_view Cp437ToUtf8(uint8_t byte);

class ConsolePresenter {
 public:
  // Takes a terminal descriptor (not owned); presents nothing when fd is -1 (headless console).
  void Attach(int fd);
  bool Headless() const { return fd_ < 0; }
  // Draws what changed since the last present and rings the bells the grid counted (resetting
  // its count, which is why the grid is not const).
  void Present(LocalScreen& now);
  // Leaves the sysop's terminal as it was found: attributes reset, cursor below the picture.
  void Detach();

 private:
  int fd_ = -1;
  bool haveLast_ = false;
  LocalScreen last_;
};

}  // namespace mp

// Mirrors the local grid on the sysop's own terminal, when the door has one: each present writes
// only the difference from the frame shown last (screen/frame_diff.h) to the terminal's descriptor.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "screen/grid.h"

namespace mp {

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

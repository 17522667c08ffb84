// Mirrors the local grid on the sysop's own terminal, when the door has one: each present writes
// only the difference from the frame shown last (screen/frame_diff.h) to the terminal's descriptor.
// A terminal of 26 rows or more also gets a status line for the sysop under the mirror.
#pragma once

#include <string>

#include "screen/grid.h"
#include "screen/grid_on_demand.h"

namespace mp {

class ConsolePresenter {
 public:
  // Takes a terminal descriptor (not owned); presents nothing when fd is -1 (headless console).
  void Attach(int fd);
  bool Headless() const { return fd_ < 0; }
  // Whether the sysop's terminal has a row under the 80 x 25 mirror (its size when attached, or
  // after it last changed size).
  bool HasStatusRow() const { return fd_ >= 0 && rows_ > kScreenRows; }
  // The status line's text (CP437, cut at 80 columns), drawn at the next present; false when it
  // is what is shown already (or there is no status row).
  bool SetStatus(const std::string& text);
  // Draws what changed since the last present and rings the bells the grid counted (resetting
  // its count, which is why the grid is not const).
  void Present(LocalScreen& now);
  // Leaves the sysop's terminal as it was found: attributes reset, cursor below the picture.
  void Detach();

 private:
  int fd_ = -1;
  int rows_ = 0;
  bool haveLast_ = false;
  std::string status_;
  bool statusShown_ = false;
  GridOnDemand last_;  // made at the first present
};

}  // namespace mp

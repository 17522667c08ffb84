// A caller at the real door: gets through the ANSI notice and the name prompt to the main menu,
// then answers each prompt only once its input field is drawn (the door discards keys typed
// ahead of a field).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/door_process.h"

namespace mp::test {

struct RemoteCaller {
  explicit RemoteCaller(DoorOptions o = {}) : door(dir), options(std::move(o)) {}

  // Starts the door; true once the ANSI notice is there.
  bool ReachNotice() {
    if (options.args.empty()) options.args = {"1"};
    door.Start(options);
    return door.WaitForText("Press [Q] to Quit, or [ENTER] to Play...");
  }

  // Starts the door and logs in as BOB; true once the menu prompt is there.
  bool ReachMenu() {
    if (!ReachNotice()) return false;
    door.Send("\r");
    if (!Answer("ENTER YOUR NAME OR HANDLE:  ", "bob\r") ||
        !door.WaitForText("Enter the number of your choice:", 5000, mark))
      return false;
    // The menu's field is drawn after its prompt, and the type-ahead of both keyboards is dropped
    // before it: a key sent before the field could be lost.
    return door.WaitForText("_ ", 5000,
                            door.received.find("Enter the number of your choice:", mark));
  }

  // Waits for the prompt (after everything answered so far) and the field drawn after it, then
  // types the keys in one burst.
  bool Answer(const std::string& prompt, const std::string& keys) {
    if (!door.WaitForText(prompt, 5000, mark)) return false;
    size_t at = door.received.find(prompt, mark);
    if (!door.WaitForText("_ ", 5000, at)) return false;
    mark = door.received.size();
    door.Send(keys);
    return true;
  }

  DataDir dir;
  DoorProcess door;
  DoorOptions options;
  size_t mark = 0;
};

}  // namespace mp::test

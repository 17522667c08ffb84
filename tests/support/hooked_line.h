// A fake line that runs a test's action at one chosen wait of the door: when the scripted keys
// left have come down to a given count, before the next key arrives. It stands in for another
// node touching a shared file while this caller is thinking.
#pragma once

#include <functional>
#include <memory>

#include "support/fake_line.h"

namespace mp::test {

class HookedLine : public FakeLine {
 public:
  void OnWait() override {
    if (action && !fired && incoming.size() == whenKeysLeft) {
      fired = true;
      action();
    }
    FakeLine::OnWait();
  }

  std::function<void()> action;
  size_t whenKeysLeft = 0;
  bool fired = false;
};

// Puts a HookedLine in place of the terminal's fake line; the line stays owned by the port.
inline HookedLine* UseHookedLine(FakeTerminal& f) {
  auto line = std::make_unique<HookedLine>();
  HookedLine* p = line.get();
  p->clock = &f.clock;
  Parts(f.term).port.UseLine(std::move(line), {}, 1);
  f.line = p;
  return p;
}

}  // namespace mp::test

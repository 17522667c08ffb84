// A game played in a unit test: a terminal on a fake line, a visit state with its own data
// directory, the random source, and the caller's screen rebuilt from the bytes the door sent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/visit_state.h"
#include "games/random_source.h"
#include "store/data_file.h"
#include "support/caller_screen.h"
#include "support/fake_line.h"
#include "support/planted_files.h"
#include "support/scratch_dir.h"
#include "terminal/traps.h"

namespace mp::test {

// A file's whole content; "" when it does not exist.
inline std::string ReadFile(const std::string& path) { return ReadRaw(path); }

// Each key one unit, as typed: "a1" -> "a", "1".
inline std::vector<std::string> Keys(std::initializer_list<std::string> entries) {
  std::vector<std::string> keys;
  for (const std::string& e : entries)
    for (char c : e) keys.emplace_back(1, c);
  return keys;
}

struct GameSession {
  GameSession() : dir(scratch.path + "/") {
    v.playerName = "TESTER";
    v.playerCash = 500;
    v.visitMode = VisitMode::Remote;
    v.dataPath = dir;
    f.clock.wall = {2024, 3, 9, 45296.78};  // 12:34:56.78
  }

  void Write(const std::string& name, const std::string& content) const {
    scratch.Write(name, content);
  }
  // The caller's keys, each one unit.
  void Type(const std::vector<std::string>& keys) {
    for (const auto& k : keys) f.line->incoming.push_back(k);
  }
  // The caller's terminal after everything sent so far.
  const CallerScreen& Caller() {
    screen.Feed(f.Sent().substr(fed));
    fed = f.Sent().size();
    return screen;
  }
  // Keys the game did not read.
  size_t Unread() const { return f.line->incoming.size(); }

  ScratchDir scratch;
  FakeTerminal f;
  VisitState v;
  RandomSource rng;
  std::string dir;  // the scratch directory with its trailing "/"
  CallerScreen screen;
  size_t fed = 0;
};

// Plays until the script runs out, which the fake line turns into the inactivity trap: a way to
// look at the screen in the middle of a game. The game must not return before that.
inline void PlayUntilSilence(const std::function<void()>& play) {
  try {
    play();
    ADD_FAILURE() << "the game ended before its script";
  } catch (const TrapFired& e) {
    EXPECT_EQ(e.kind, TrapKind::Inactivity);
  }
}

}  // namespace mp::test

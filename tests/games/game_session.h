// A game played in a unit test: a terminal on a fake line, a visit state with its own data
// directory, the random source, and the caller's screen rebuilt from the bytes the door sent.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/data_file.h"
#include "common/visit_state.h"
#include "games/random_source.h"
#include "support/caller_screen.h"
#include "support/fake_line.h"
#include "support/planted_files.h"

namespace mp::test {

// A file's whole content; "" when it does not exist.
inline std::string ReadFile(const std::string& path) { return ReadRaw(path); }

struct GameSession {
  GameSession() {
    char templ[] = "/tmp/mp_game_XXXXXX";
    dir = std::string(mkdtemp(templ)) + "/";
    v.playerName = "TESTER";
    v.playerCash = 500;
    v.visitMode = VisitMode::Remote;
    v.dataPath = dir;
    f.clock.wall = {2024, 3, 9, 45296.78};  // 12:34:56.78
  }
  ~GameSession() { std::filesystem::remove_all(dir); }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir + name, std::ios::binary) << content;
  }
  // The caller's terminal after everything sent so far.
  const CallerScreen& Caller() {
    screen.Feed(f.Sent().substr(fed));
    fed = f.Sent().size();
    return screen;
  }
  // Keys the game did not read.
  size_t Unread() const { return f.line->incoming.size(); }

  FakeTerminal f;
  VisitState v;
  RandomSource rng;
  std::string dir;
  CallerScreen screen;
  size_t fed = 0;
};

}  // namespace mp::test

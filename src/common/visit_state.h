// The visit state: who is calling, what they own, and how the visit ends. It lives for the whole
// run and is passed by reference to every operation that reads or changes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mp {

struct ScoreEntry {
  std::string name;
  int32_t cash = 0;
};

// Slot 0 is never loaded and stays "" and 0; slots 1-50 hold the score file's entries in file order.
struct ScoreTable {
  std::array<ScoreEntry, 51> slots{};
};

constexpr int32_t kStartingCash = 500;
constexpr int32_t kBillion = 1000000000;

struct VisitState {
  std::string PlayerName;
  int32_t PlayerCash = 0;
  std::string VisitMode;  // "REMOTE", "LOCAL", "NO ANSI R", "NO ANSI L"
  std::string DataPath;   // the program's directory with its trailing "/"
  ScoreTable Scores;
  std::string CarrierState;  // "" or "OFF"
  std::string BbsName;
  std::string InfoLine2, InfoLine3;
  bool InfoShown = false;
  int16_t InfoGap = 0;
  std::string ExitMessage;
  std::string MenuChoice;
  std::string DropFilePath;  // the drop file the command line names, "" without one (for the system log)
};

}  // namespace mp

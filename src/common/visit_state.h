// The visit state: who is calling, what they own, and how the visit ends. It lives for the whole
// run and is passed by reference to every operation that reads or changes it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// How the visit is played: undecided until the first key at the ANSI notice, then at the caller's
// terminal or at the local keyboard; refused when that key was "Q" (on either side).
enum class VisitMode { Undecided, Remote, Local, RefusedRemote, RefusedLocal };

// Off once the carrier was lost or the caller timed out: the goodbye then hangs up the line.
enum class CarrierState { On, Off };

struct VisitState {
  std::string playerName;
  int32_t playerCash = 0;
  VisitMode visitMode = VisitMode::Undecided;
  std::string dataPath;  // the program's directory with its trailing "/"
  ScoreTable scores;
  CarrierState carrierState = CarrierState::On;
  std::string bbsName;
  std::string infoLine2, infoLine3;
  bool infoShown = false;
  int16_t infoGap = 0;
  std::string exitMessage;
  int32_t startingCash = kStartingCash;  // a new player's balance, and one stored at 100 or less
  // For the activity log: the balance the caller came with, whether the name was new to the door,
  // the games entered (Hangman, Lucky Dice, Lost Wallet, Lotto), whether the balance was saved,
  // and what an orderly ending was when it was not the caller's leaving ("broke", "refused"...).
  int32_t openingCash = 0;
  bool newName = false;
  std::array<int, 4> gamesPlayed{};
  bool saved = false;
  std::string outcome;
  std::string peer;      // the caller's address under the door's own listeners, "" under a BBS
  std::string lineText;  // the --line the door was given ("stdio", "fd:3"), "" without one
  std::string
      dropFilePath;  // the drop file the command line names, "" without one (for the system log)
  // On the door's own listeners no BBS vouches for the name: a player is known by a password, and
  // the caller's network (common/network_key.h) registers at most newNamesPerHour new names.
  bool namesNeedPassword = false;
  std::string callerNetwork;
  int newNamesPerHour = 3;
  bool turnedAway = false;  // the name was not let in: the visit ends at the goodbye, unsaved
  // Set before the visit by a door server that hosts several BBSes: the caller's name as the BBS
  // gave it (no drop file is read, no name is asked), and the tag of the caller's BBS, whose
  // purses (scores, billionaires, jackpot) live in a folder of that name in dataPath.
  std::optional<std::string> givenName;
  std::string board;
  // What the round under way loses if it is lost (a Hangman bet once a guess is made); 0 between
  // rounds. A visit that ends mid-round counts the round as lost: the save takes it first.
  int32_t stakeInPlay = 0;
  // The caller's balance was loaded and is not yet in the score file: every ending but a failure
  // saves it.
  bool balanceUnsaved = false;
};

// The folder of the purse files: the data directory, or a hosted BBS's own folder in it.
inline std::string PurseDir(const VisitState& v) {
  return v.board.empty() ? v.dataPath : v.dataPath + v.board + "/";
}

}  // namespace mp

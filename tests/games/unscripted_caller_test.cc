// Every game, played by a caller who stops typing part way: the wait for the next key ends in the
// inactivity trap, whichever game's prompt the caller left unanswered.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "games/game_session.h"
#include "games/hangman.h"
#include "games/lost_wallet.h"
#include "games/lotto.h"
#include "games/lucky_dice.h"
#include "terminal/terminal.h"

namespace mp::test {
namespace {

TEST(Games, AnUnscriptedCallerTimesOutInEveryGame) {
  struct Case {
    const char* game;
    std::vector<std::string> keys;  // what the caller types before falling silent
    std::function<void(GameSession&)> play;
  };
  const Case cases[] = {
      {"hangman", Keys({"AB"}),
       [](GameSession& s) {
         s.Write("WORDS1.LST", "WORDLIST-WORDLIST\r\nMOON\r\n");
         PlayHangman(s.f.term, s.rng, s.v);
       }},
      {"lucky dice", Keys({"\r", "N"}),  // a roll, then the new lucky number is never typed
       [](GameSession& s) { PlayLuckyDice(s.f.term, s.rng, s.v); }},
      {"lost wallet", Keys({"a1"}),
       [](GameSession& s) {
         const std::filesystem::path old = std::filesystem::current_path();
         std::filesystem::current_path(s.dir);  // SPOTS.DAT lives in the current directory
         try {
           PlayLostWallet(s.f.term, s.rng, s.v);
         } catch (...) {
           std::filesystem::current_path(old);
           throw;
         }
         std::filesystem::current_path(old);
       }},
      {"lotto", Keys({"05"}), [](GameSession& s) { PlayLotto(s.f.term, s.rng, s.v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    GameSession s;
    SetIdleInterval(s.f.term, 1000);
    s.Type(c.keys);
    PlayUntilSilence([&] { c.play(s); });
    EXPECT_EQ(s.Unread(), 0u);
  }
}

}  // namespace
}  // namespace mp::test

// The players' help pages over the real binary: "?" at each game's prompt and at the main menu
// shows that game's rules in a box, and the key after it gives back the screen exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/remote_caller.h"

namespace mp::test {
namespace {

std::string PictureOf(const std::string& received) {
  CallerScreen s;
  s.Feed(received);
  return s.Picture();
}

TEST(Help, EachGamesRulesOverItsPromptThenTheScreenAsItWas) {
  const struct {
    const char* what;
    std::string keys;    // from the menu to the prompt
    std::string prompt;  // the prompt "?" is typed at
    std::string ask;     // the keys that ask for the rules there
    std::string which;   // the menu's question's answer
    std::string title;
    std::string line;  // one line of the page, with a figure from the game's rules
  } rows[] = {
      {"hangman", "1", "Enter a command, or guess a letter :", "?", "", "HOW TO PLAY HANGMAN",
       "$50 bonus, wrong costs your bet at once."},
      {"dice", "2", "ENTER YOUR COMMAND : ", "?", "", "HOW TO PLAY LUCKY DICE",
       "Dice that show it win the bet times: 1 for 1, 4 for 2, 9 for 3 matching."},
      {"wallet", "3", "Look for wallet at what coordinates? ", "?\r", "", "HOW TO PLAY LOST WALLET",
       "The wallet holds as much as you have, and loses 30% of it at every try."},
      {"lotto", "4", "Enter set # 1 :", "?\r", "", "HOW TO PLAY LOTTO!",
       "  matches 2: 1%, 3: 5%, 4: 15%, 5: 50%, 6: 100%"},
      {"the menu", "", "Enter the number of your choice:", "?", "2", "HOW TO PLAY LUCKY DICE",
       "(half your cash to start). [ENTER] rolls three dice."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    RemoteCaller c;
    ASSERT_TRUE(c.ReachMenu()) << c.door.received;
    size_t mark = c.door.received.size();
    if (!r.keys.empty()) {
      c.door.Send(r.keys);
      ASSERT_TRUE(c.door.WaitForText(r.prompt, 5000, mark));
    }
    // The field after the prompt is drawn once the door waits for the key.
    ASSERT_TRUE(c.door.WaitForText("_", 5000, c.door.received.rfind(r.prompt)));
    const std::string before = PictureOf(c.door.received);
    mark = c.door.received.size();
    c.door.Send(r.ask);
    if (!r.which.empty()) {
      const std::string question = "WHICH GAME'S RULES? (1-4) ";
      ASSERT_TRUE(c.door.WaitForText(question, 5000, mark));
      ASSERT_TRUE(c.door.WaitForText("_", 5000, c.door.received.find(question, mark)));
      c.door.Send(r.which);
    }
    ASSERT_TRUE(c.door.WaitForText("Press [ENTER] to continue...", 5000, mark))
        << c.door.received.substr(mark);
    CallerScreen help;
    help.Feed(c.door.received);
    const int titleColumn = (80 - static_cast<int>(r.title.size())) / 2 + 1;
    EXPECT_EQ(help.Text(2, titleColumn, static_cast<int>(r.title.size())), r.title)
        << help.RowText(2);
    EXPECT_EQ(help.Fg(2, titleColumn), 14);
    EXPECT_EQ(help.CodepointAt(1, 1), 0x2554u);  // the box's corner
    bool shown = false;
    for (int row = 3; row <= 21; ++row)
      shown = shown || help.RowText(row).find(r.line) != std::string::npos;
    EXPECT_TRUE(shown) << r.line;
    c.door.Send("\r");
    EXPECT_TRUE(c.door.WaitFor([&] { return PictureOf(c.door.received) == before; }))
        << PictureOf(c.door.received) << "\nwanted\n"
        << before;
  }
}

}  // namespace
}  // namespace mp::test

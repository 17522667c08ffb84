// Hangman and Lucky Dice over the real binary: picked from the menu by a remote caller, played to
// the end, and the balance that reaches SCORES.DAT.
#include <gtest/gtest.h>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/prompts.h"

namespace mp::test {
namespace {

// The end of an input field's drawing: its slots, then the cursor back on the first slot. Keys
// typed before it are flushed by the door, so every key waits for the next field.
std::string FieldAt(int row, int column, int width) {
  std::string slots;
  for (int i = 0; i < width; ++i) slots += "_ ";
  return slots + "\x1b[" + std::to_string(row) + ";" + std::to_string(column + 1) + "H";
}

struct RemoteCaller {
  explicit RemoteCaller(DoorOptions o = {}) : door(dir) { options = std::move(o); }
  void ToMenu() {
    options.args = {"1"};
    door.Start(options);
    ASSERT_TRUE(door.WaitForText("Press [Q] to Quit, or [ENTER] to Play...")) << door.received;
    Key("\r", "HANDLE:  ");
    ASSERT_TRUE(door.WaitForText("_ ", 5000, door.received.find("HANDLE:")));
    Key("bob\r", kMenuPrompt);
  }
  // Sends keys and waits for what the door shows next.
  void Key(const std::string& keys, const std::string& next) {
    const size_t mark = door.received.size();
    door.Send(keys);
    ASSERT_TRUE(door.WaitForText(next, 5000, mark)) << "after " << keys << ":\n"
                                                    << door.received.substr(mark);
  }
  CallerScreen& Screen() {
    screen.Feed(door.received.substr(fed));
    fed = door.received.size();
    return screen;
  }
  DataDir dir;
  DoorOptions options;
  DoorProcess door;
  CallerScreen screen;
  size_t fed = 0;
};

TEST(GamesDoor, HangmanWonByLettersFromTheMenu) {
  RemoteCaller c;
  c.dir.Write("WORDS1.LST", "WORDLIST-WORDLIST\r\nMOON\r\n");
  c.ToMenu();
  const std::string letter = FieldAt(2, 42, 1);
  c.Key("1", letter);
  c.Key("m", letter);
  c.Key("x", letter);  // 250 -> 200
  c.Key("o", letter);
  c.Key("n", FieldAt(3, 23, 1));
  CallerScreen& s = c.Screen();
  EXPECT_EQ(s.Text(2, 4, 44), "CONGRATULATIONS, BOB, You guessed the word! ");
  EXPECT_EQ(s.Text(3, 4, 17), "PLAY AGAIN? (Y/n)");
  EXPECT_EQ(s.Text(11, 33, 8), "M O O N ");
  c.Key("n", kMenuPrompt);
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 700 ");
}

TEST(GamesDoor, LuckyDiceLostToNothingEndsTheVisit) {
  DoorOptions o;
  o.env = {{"MOONPURSE_TIME", "03-09-2024 12:34:56.78"}};  // the first rolls are 3 2 1, 3 2 1
  RemoteCaller c(o);
  c.ToMenu();
  const std::string command = FieldAt(3, 25, 1);
  c.Key("2", command);
  c.Key("n", FieldAt(2, 31, 1));
  c.Key("5", command);
  c.Key("b", FieldAt(2, 32, 3));
  c.Key("400", command);
  c.Key("\r", command);  // no 5: 500 - 400
  EXPECT_EQ(c.Screen().Text(2, 4, 41), "0 DICE MATCHED YOUR NUMBER; YOU LOST $400");
  EXPECT_EQ(c.Screen().Text(20, 30, 3), "100");
  c.Key("\r", "SORRY, BOB, YOU LOST ALL YOUR MONEY!");
  EXPECT_EQ(c.Screen().Text(20, 32, 1), "0");
  ASSERT_TRUE(c.door.WaitForText("_ ", 5000, c.door.received.find("YOU LOST ALL")));
  c.door.Send("\r");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").find("BOB"), std::string::npos);  // a balance of 0 is not kept
}

}  // namespace
}  // namespace mp::test

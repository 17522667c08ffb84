// The score upkeep commands over the real binary, run while visits play: no balance is lost, an
// unknown name or a taken one changes nothing, and a new season moves the lists aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/prompts.h"
#include "support/remote_caller.h"

namespace mp::test {
namespace {

// Fixes the clock of the doors and of the season command, since the last visits in the player list
// and the archive's directory name are compared to the letter.
const std::string kTime = "12-25-2026 20:15:00.00";

// A caller of the given name at the menu of a door in dir.
struct Player {
  // Returns once the menu is up, so a command run after it meets a visit already under way.
  Player(const DataDir& dir, const std::string& name) : door(dir) {
    DoorOptions o;
    o.args = {"1"};
    o.env = {{"MOONPURSE_TIME", kTime}};
    door.Start(o);
    EXPECT_TRUE(door.WaitForText("Press [Q] to Quit, or [ENTER] to Play..."));
    door.Send("\r");
    EXPECT_TRUE(door.WaitForText("ENTER YOUR NAME OR HANDLE:  "));
    // The search starts at the prompt, so that an earlier "_ " cannot pass for the one that
    // follows it, and the name is not typed too soon.
    EXPECT_TRUE(door.WaitForText("_ ", 5000, door.received.find("ENTER YOUR NAME")));
    door.Send(name + "\r");
    EXPECT_TRUE(door.WaitForText(kMenuPrompt));
  }
  // Waits for the door to exit, so the visit's save is in SCORES.DAT when the test reads it next.
  void Leave() {
    door.Send("7");
    EXPECT_EQ(door.WaitExit(), 0);
  }
  DoorProcess door;
};

const std::string kSeed = "ALICE\r\n 5000 \r\nBOB\r\n 700 \r\nCAROL\r\n 300 \r\n";

TEST(Upkeep, RemoveAndRenameWhileTwoVisitsPlayLoseNoBalance) {
  DataDir dir;
  dir.Write("SCORES.DAT", kSeed);
  // BOB has a saved balance and DAN is new. Both doors start while ALICE and CAROL are still
  // listed, so a save that wrote back an old copy of the list would undo the commands below.
  Player bob(dir, "bob"), dan(dir, "dan");
  // The order matters: the second removal shows that the first one took, and the refused rename
  // needs ALICE still there, so the rename that succeeds comes last. Names are matched without
  // regard to case or outer blanks.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;
  } steps[] = {
      {{"--remove", "carol"}, 0, "moonpurse: CAROL removed\n"},
      {{"--remove", "carol"},
       1,
       "moonpurse: no player named CAROL in " + dir.path() + "SCORES.DAT\n"},
      {{"--rename", "alice", "bob"},
       1,
       "moonpurse: ALICE cannot be renamed to 'BOB': that name is taken (nothing changed)\n"},
      {{"--rename", "zed", "zack"},
       1,
       "moonpurse: no player named ZED in " + dir.path() + "SCORES.DAT\n"},
      {{"--rename", " alice ", "alicia"}, 0, "moonpurse: ALICE is now ALICIA\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.args[0] + " " + s.args[1]);
    CommandResult c = RunDoorCommand(dir, s.args);
    EXPECT_EQ(c.status, s.status);
    EXPECT_EQ(c.output, s.said);
  }
  // CAROL's slot is now a blank name with a 0 balance, and DAN is not in the file until his visit
  // ends.
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 42),
            "ALICIA\r\n 5000 \r\nBOB\r\n 700 \r\n\r\n 0 \r\n\r\n 0 \r\n");
  bob.Leave();
  dan.Leave();
  // DAN's starting 500 fills the slot that CAROL left, and ALICIA keeps her new name after both
  // saves.
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 40),
            "ALICIA\r\n 5000 \r\nBOB\r\n 700 \r\nDAN\r\n 500 \r\n");
  EXPECT_EQ(dir.Read("SCORES.DAT").find("CAROL"), std::string::npos);
  CommandResult list = RunDoorCommand(dir, {"--players"});
  EXPECT_EQ(list.status, 0);
  // ALICIA's balance came with the seed and no visit of hers was recorded, hence the dash.
  EXPECT_EQ(list.output,
            "PLAYER                              BALANCE   LAST VISIT\n"
            "ALICIA                                5,000   -\n"
            "BOB                                     700   12-25-2026 20:15\n"
            "DAN                                     500   12-25-2026 20:15\n"
            "3 players\n");
}

TEST(Upkeep, ANewSeasonMovesTheListsAsideAndAVisitUnderWayKeepsItsBalance) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "--keep-billionaires" : "the lists both move");
    DataDir dir;
    dir.Write("SCORES.DAT", kSeed);
    const std::string billion = "DAVE\r\n01-02-2024\r\n";
    dir.Write("BILLION.DAT", billion);
    Player bob(dir, "bob");
    std::vector<std::string> args = {"--new-season"};
    if (keep) args.push_back("--keep-billionaires");
    CommandResult c = RunDoorCommand(dir, args, {{"MOONPURSE_TIME", kTime}});
    EXPECT_EQ(c.status, 0);
    // The date is turned round to year first: 12-25-2026 becomes 2026-12-25.
    const std::string archive = "SEASON-2026-12-25/";
    EXPECT_EQ(c.output, "moonpurse: the past season is in " + dir.path() + archive +
                            (keep ? "; the billionaire list stays\n" : "\n"));
    EXPECT_EQ(dir.Read(archive + "SCORES.DAT"), kSeed);
    // Holds in both passes: with --keep-billionaires the archive gets a copy and the list also
    // stays in place.
    EXPECT_EQ(dir.Read(archive + "BILLION.DAT"), billion);
    EXPECT_EQ(dir.Read("BILLION.DAT"), keep ? billion : "");
    EXPECT_FALSE(dir.Exists("SCORES.DAT"));
    // BOB's door outlives the file it started with. His save makes a new one holding his 700 and
    // none of the past season's other players.
    bob.Leave();
    EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 700 \r\n");
    EXPECT_EQ(dir.Read("SCORES.DAT").find("ALICE"), std::string::npos);
    // A second season the same day gets a directory of its own.
    c = RunDoorCommand(dir, {"--new-season"}, {{"MOONPURSE_TIME", kTime}});
    // The clock has not moved, so the first name is taken and "-2" is added. This run leaves out
    // --keep-billionaires in both passes, so the message ends at the path.
    EXPECT_EQ(c.output,
              "moonpurse: the past season is in " + dir.path() + "SEASON-2026-12-25-2/\n");
  }
}

}  // namespace
}  // namespace mp::test

// The activity log over the real binary: the line of an orderly visit, of a new name and of a
// hang-up, the day's visits used up, and no log when the setting is empty.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/door_process.h"
#include "support/prompts.h"
#include "support/remote_caller.h"

namespace mp::test {
namespace {

const std::string kTime = "12-25-2026 20:15:00.00";

// The log's lines with each length replaced by "L".
std::vector<std::string> Lines(const std::string& log) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    out.push_back(std::regex_replace(log.substr(pos, end - pos),
                                     std::regex("length=[0-9]+\\.[0-9]s$"), "length=L"));
    pos = end + 1;
  }
  return out;
}

// Starts the door at that moment and answers the notice and the name prompt as BOB.
bool GiveName(DoorProcess& door, const std::string& time) {
  DoorOptions o;
  o.args = {"1"};
  o.env = {{"MOONPURSE_TIME", time}};
  door.Start(o);
  if (!door.WaitForText("Press [Q] to Quit, or [ENTER] to Play...")) return false;
  door.Send("\r");
  if (!door.WaitForText("ENTER YOUR NAME OR HANDLE:  ")) return false;
  if (!door.WaitForText("_ ", 5000, door.received.find("ENTER YOUR NAME"))) return false;
  door.Send("bob\r");
  return true;
}

const std::string kStamp = "2026-12-25 20:15:00 from=line fd:3 name=\"BOB\" ";

TEST(ActivityLog, OneLinePerVisitOrderlyNewNameAndHangUp) {
  // Three visits in one data directory: BOB's first (a new name, one game of Lucky Dice), his
  // second (he leaves at once), his third (he hangs up at the menu).
  DataDir dir;
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    DoorProcess door(dir);
    ASSERT_TRUE(GiveName(door, kTime));
    ASSERT_TRUE(door.WaitForText(kMenuPrompt));
    if (visit == 0) {
      size_t mark = door.received.size();
      door.Send("2");
      ASSERT_TRUE(door.WaitForText("ENTER YOUR COMMAND : ", 5000, mark));
      mark = door.received.size();
      door.Send("*");
      ASSERT_TRUE(door.WaitForText(kMenuPrompt, 5000, mark));
    }
    if (visit < 2) {
      door.Send("7");
    } else {
      door.CloseLine();
    }
    ASSERT_EQ(door.WaitExit(), 0);
  }
  EXPECT_EQ(
      Lines(dir.Read("MOONPURSE.LOG")),
      (std::vector<std::string>{
          kStamp + "new=yes before=500 after=500 saved=yes games=dice:1 ended=orderly length=L",
          kStamp + "new=no before=500 after=500 saved=yes games=none ended=orderly length=L",
          kStamp + "new=no before=500 after=500 saved=yes games=none ended=carrier "
                   "length=L",  // a hang-up saves too
      }));
}

TEST(ActivityLog, TheDaysVisitsUsedUpEndTheVisitBeforeTheMenu) {
  DataDir dir;
  dir.Write("MOONPURSE.INI", "[door]\nplays_per_day = 2\nlog = PLAY.LOG\n");
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    DoorProcess door(dir);
    ASSERT_TRUE(GiveName(door, kTime));
    if (visit < 2) {
      ASSERT_TRUE(door.WaitForText(kMenuPrompt));
      door.Send("7");
    }
    ASSERT_EQ(door.WaitExit(), 0);
    const bool refused = visit == 2;
    EXPECT_EQ(door.received.find(kMenuPrompt) == std::string::npos, refused);
    EXPECT_EQ(
        door.received.find("SORRY, BOB, YOU HAVE PLAYED 2 TIMES TODAY. COME BACK TOMORROW!") !=
            std::string::npos,
        refused);
  }
  EXPECT_FALSE(dir.Exists("MOONPURSE.LOG"));
  const std::vector<std::string> lines = Lines(dir.Read("PLAY.LOG"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(
      lines[2],
      kStamp + "new=no before=500 after=500 saved=no games=none ended=visits-used-up length=L");
  // The next day counts afresh.
  DoorProcess door(dir);
  ASSERT_TRUE(GiveName(door, "12-26-2026 08:00:00.00"));
  ASSERT_TRUE(door.WaitForText(kMenuPrompt));
  door.Send("7");
  ASSERT_EQ(door.WaitExit(), 0);
}

TEST(ActivityLog, AnEmptyLogSettingWritesNone) {
  RemoteCaller c;
  c.dir.Write("MOONPURSE.INI", "[door]\nlog =\n");
  ASSERT_TRUE(c.ReachMenu());
  c.door.Send("7");
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_FALSE(c.dir.Exists("MOONPURSE.LOG"));
  EXPECT_TRUE(c.dir.Exists("SCORES.DAT"));
}

}  // namespace
}  // namespace mp::test

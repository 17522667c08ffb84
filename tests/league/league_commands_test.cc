// The league's commands over the real binary, where a league cannot be used: no [league]
// section, a missing or wrong key, a members file without this board; the key file written
// 0600 and never over another; and a board without a league, whose "L" is any other wrong key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/scripted_caller.h"

namespace mp::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kToday = {
    {"MOONPURSE_TIME", "12-25-2026 10:00:00.00"}};

std::string Settings(const std::string& extra = "") {
  return "[league]\nname = FUNNY MONEY\naddress = 1:100/2\ntag = BBSA\nhub = 1:100/1\noutbound = "
         "out\n"
         "inbound = in\nkey = league.key\nmembers = members\n" +
         extra;
}

TEST(LeagueCommands, WhatCannotBeUsedIsNamedWithStatusTwo) {
  const std::string hubLine = "1:100/1 HUB " + std::string(64, 'a') + "\n";
  const struct {
    const char* what;
    std::string settings;  // "" for no settings file
    bool key;              // make the key (and list it in members) first
    std::string members;   // written as the members file unless empty
    std::vector<std::string> args;
    std::string says;
  } kCases[] = {
      {"no settings file", "", false, "", {"--league-send"}, "no league: "},
      {"no section", "[door]\n", false, "", {"--league-toss"}, "no league: "},
      {"no section for the scores", "", false, "", {"--scores", "--league"}, "no league: "},
      {"a key not known",
       Settings("colour = red\n"),
       false,
       "",
       {"--league-send"},
       "line 10: unknown setting 'colour' in [league]"},
      {"no members file", Settings(), true, "", {"--league-toss"}, "the members file "},
      {"board not a member",
       Settings(),
       false,
       hubLine,
       {"--league-toss"},
       "has no line for this board (1:100/2 BBSA)"},
      {"no key file",
       Settings(),
       false,
       hubLine + "1:100/2 BBSA " + std::string(64, 'b') + "\n",
       {"--league-send"},
       "the key file "},
      {"the key of another board",
       Settings(),
       true,
       hubLine + "1:100/2 BBSA " + std::string(64, 'b') + "\n",
       {"--league-send"},
       "is not the key of this board's members line"},
  };
  for (const auto& c : kCases) {
    DataDir dir;
    if (!c.settings.empty()) dir.Write("MOONPURSE.INI", c.settings);
    if (c.key) {
      ASSERT_EQ(RunDoorCommand(dir, {"--league-keygen", dir.path() + "league.key"}).status, 0)
          << c.what;
    }
    if (!c.members.empty()) dir.Write("members", c.members);
    CommandResult r = RunDoorCommand(dir, c.args, kToday);
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << ": " << r.output;
    EXPECT_FALSE(dir.Exists("LEAGUE.DAT")) << c.what;
  }
}

TEST(LeagueCommands, TheKeyFileIsTheBoardsAloneAndNeverReplaced) {
  DataDir dir;
  dir.Write("MOONPURSE.INI", Settings());
  CommandResult r = RunDoorCommand(dir, {"--league-keygen", dir.path() + "league.key"});
  ASSERT_EQ(r.status, 0) << r.output;
  // The members line: this board's address and tag, then 64 hexadecimal digits.
  ASSERT_EQ(r.output.size(), std::string("1:100/2 BBSA \n").size() + 64) << r.output;
  EXPECT_EQ(r.output.rfind("1:100/2 BBSA ", 0), 0u);
  EXPECT_EQ(r.output.find_first_not_of("0123456789abcdef", 13), r.output.size() - 1);
  struct stat st;
  ASSERT_EQ(::stat((dir.path() + "league.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string key = dir.Read("league.key");
  EXPECT_EQ(key.size(), 129u);
  CommandResult again = RunDoorCommand(dir, {"--league-keygen", dir.path() + "league.key"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.output.find("exists already"), std::string::npos) << again.output;
  EXPECT_EQ(dir.Read("league.key"), key);
  // Two keys are never the same.
  CommandResult other = RunDoorCommand(dir, {"--league-keygen", dir.path() + "other.key"});
  EXPECT_NE(other.output, r.output);
}

TEST(LeagueCommands, ABoardWithoutALeagueTakesLAsAnyWrongKey) {
  std::map<std::string, std::string>
      answer;  // what the caller gets for the key, up to the next field
  for (const char* key : {"L", "Z"}) {
    DataDir dir;
    DoorProcess door(dir);
    DoorOptions o;
    o.args = {"1"};
    o.env = kToday;
    door.Start(o);
    ASSERT_TRUE(PlayScript(door, ToMenuScript("bob")).completed) << door.received;
    ASSERT_TRUE(door.WaitForText(kMenuPrompt));
    ASSERT_TRUE(door.WaitForText("_ ", 5000, door.received.rfind(kMenuPrompt)));
    const size_t mark = door.received.size();
    door.Send(key);
    ASSERT_TRUE(door.WaitForText("\a", 5000, mark)) << key;
    const size_t bell = door.received.find('\a', mark);
    ASSERT_TRUE(door.WaitForText("_ ", 5000, bell)) << key;
    answer[key] = door.received.substr(mark, door.received.find("_ ", bell) + 2 - mark);
    door.Send("7");
    EXPECT_EQ(door.WaitExit(), 0);
    EXPECT_FALSE(dir.Exists("LEAGUE.DAT"));
  }
  // The same bytes but the echo of the key itself.
  ASSERT_EQ(answer["L"].find('L'), 0u);
  EXPECT_EQ("Z" + answer["L"].substr(1), answer["Z"]);
}

}  // namespace
}  // namespace mp::test

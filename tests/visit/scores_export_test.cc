// moonpurse --scores over the real binary: empty lists without files (and no file made), and
// after real visits the lists the door itself shows: the JSON read back by an independent parser
// (jq), the --ansi bytes compared with the top-ten screen the door sent a caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/remote_caller.h"
#include "support/scripted_caller.h"

namespace mp::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kToday = {{"MOONPURSE_TIME", "12-21-2026 10:00:00.00"}};

// What jq makes of a JSON text with the given filter (raw output).
std::string Jq(const DataDir& dir, const std::string& json, const std::string& filter) {
  dir.Write("scores.json", json);
  std::string cmd = "jq -r '" + filter + "' '" + dir.path() + "scores.json' 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << out;
  return out;
}

TEST(Scores, AnEmptyDirectoryGivesEmptyListsAndStaysAsItWas) {
  DataDir dir;
  std::vector<std::string> before = dir.List();
  CommandResult text = RunDoorCommand(dir, {"--scores"}, kToday);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.output,
            "TOP TEN PLAYERS UNDER $1 BILLION\n  (nobody yet)\n\nBILLIONAIRE LIST\n  (nobody yet)\n\n"
            "LOTTO JACKPOT 12-21-2026: $1,000,000\n");
  CommandResult json = RunDoorCommand(dir, {"--scores", "--json"}, kToday);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(Jq(dir, json.output, "[.date, (.top_ten | length), (.billionaires | length), .jackpot] | @tsv"),
            "12-21-2026\t0\t0\t1000000\n");
  ::remove((dir.path() + "scores.json").c_str());
  CommandResult ansi = RunDoorCommand(dir, {"--scores", "--ansi"}, kToday);
  EXPECT_EQ(ansi.status, 0);
  // The frame alone: the title, the column heads, ranks 1 to 10 and their dollar signs.
  EXPECT_EQ(ansi.output.rfind("\x1b[0m\x1b[37m\x1b[40m\x1b[2J\x1b[0m\x1b[30m\x1b[46m\x1b[5;24H TOP TEN PLAYERS UNDER $1 BILLION \r\n", 0), 0u);
  EXPECT_NE(ansi.output.find("\x1b[18;16H 10\x1b[18;53H$ \r\n"), std::string::npos);
  std::vector<std::string> after = dir.List();
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "--scores wrote a file";
}

TEST(Scores, AfterRealVisitsTheyAreTheListsTheDoorShows) {
  DoorOptions o;
  o.env = kToday;
  RemoteCaller first(o);
  // Two players before BOB's first visit, one with a comma and a CP437 letter in the name.
  first.dir.Write("SCORES.DAT", "ZED\r\n 9000 \r\nJOS\x82, JR\r\n 300 \r\n");
  first.dir.Write("BILLION.DAT", "MIDAS\r\n01-02-2026\r\nCROESUS\r\n03-04-2026\r\n");
  first.dir.Write("JACKPOT.DAT", " 1234567      12-21-2026\r\n");
  ASSERT_TRUE(first.ReachMenu()) << first.door.received;
  first.door.Send("7");
  ASSERT_EQ(first.door.WaitExit(), 0);

  // BOB again, at the top ten: his balance is the file's, so the door's screen is the file's list.
  DataDir& dir = first.dir;
  DoorProcess second(dir);
  DoorOptions again = o;
  again.args = {"1"};
  second.Start(again);
  ASSERT_TRUE(PlayScript(second, ToMenuScript("bob")).completed) << second.received;
  ASSERT_TRUE(second.WaitForText(kMenuPrompt));
  size_t mark = second.received.size();
  second.Send("5");
  ASSERT_TRUE(second.WaitForText("Press [ENTER] to continue...", 5000, mark)) << second.received;
  const std::string screenStart = "\x1b[0m\x1b[37m\x1b[40m\x1b[2J";
  const std::string pauseStart = "\x1b[0m\x1b[37m\x1b[40m\x1b[23;23H";
  size_t from = second.received.find(screenStart, mark);
  size_t to = second.received.find(pauseStart, from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string doorScreen = second.received.substr(from, to - from);
  second.Send("\r");
  ASSERT_TRUE(second.WaitForText(kMenuPrompt, 5000, mark));
  second.Send("7");
  ASSERT_EQ(second.WaitExit(), 0);

  const auto filesBefore = Snapshot(dir);
  CommandResult ansi = RunDoorCommand(dir, {"--scores", "--ansi"}, kToday);
  EXPECT_EQ(ansi.status, 0);
  EXPECT_EQ(ansi.output, doorScreen);
  EXPECT_NE(doorScreen.find("BOB"), std::string::npos);

  CommandResult text = RunDoorCommand(dir, {"--scores"}, kToday);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.output,
            "TOP TEN PLAYERS UNDER $1 BILLION\n"
            "  1  ZED                              $          9,000\n"
            "  2  BOB                              $            500\n"
            "  3  JOS\x82, JR                         $            300\n"
            "\nBILLIONAIRE LIST\n"
            "     MIDAS                             01-02-2026\n"
            "     CROESUS                           03-04-2026\n"
            "\nLOTTO JACKPOT 12-21-2026: $1,234,567\n");

  CommandResult json = RunDoorCommand(dir, {"--scores", "--json"}, kToday);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(Jq(dir, json.output, ".top_ten[] | \"\\(.rank) \\(.name) \\(.cash)\""),
            "1 ZED 9000\n2 BOB 500\n3 JOS\xc3\xa9, JR 300\n");  // CP437 0x82 is U+00E9
  EXPECT_EQ(Jq(dir, json.output, ".billionaires[] | \"\\(.name) \\(.date)\""), "MIDAS 01-02-2026\nCROESUS 03-04-2026\n");
  EXPECT_EQ(Jq(dir, json.output, "\"\\(.date) \\(.jackpot)\""), "12-21-2026 1234567\n");

  // Another day's jackpot file: a game today starts with a fresh million.
  CommandResult tomorrow = RunDoorCommand(dir, {"--scores", "--json"}, {{"MOONPURSE_TIME", "12-22-2026 10:00:00.00"}});
  EXPECT_EQ(Jq(dir, tomorrow.output, ".jackpot"), "1000000\n");

  // The data files are as the visits left them (the locks' empty .LCK files aside).
  auto filesAfter = Snapshot(dir);
  for (const auto& [name, content] : filesBefore) {
    if (name == "scores.json" || name.size() < 4 || name.compare(name.size() - 4, 4, ".LCK") == 0) continue;
    EXPECT_EQ(filesAfter[name], content) << name;
  }
  for (const auto& [name, content] : filesAfter) {
    bool lock = name.size() > 4 && name.compare(name.size() - 4, 4, ".LCK") == 0;
    EXPECT_TRUE(filesBefore.count(name) || lock || name == "scores.json") << "new file " << name;
  }
}

}  // namespace
}  // namespace mp::test

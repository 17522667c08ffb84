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

const std::vector<std::pair<std::string, std::string>> kToday = {
    {"MOONPURSE_TIME", "12-21-2026 10:00:00.00"}};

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
  EXPECT_EQ(
      text.output,
      "TOP TEN PLAYERS UNDER $1 BILLION\n  (nobody yet)\n\nBILLIONAIRE LIST\n  (nobody yet)\n\n"
      "LOTTO JACKPOT 12-21-2026: $1,000,000\n");
  CommandResult json = RunDoorCommand(dir, {"--scores", "--json"}, kToday);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(Jq(dir, json.output,
               "[.date, (.top_ten | length), (.billionaires | length), .jackpot] | @tsv"),
            "12-21-2026\t0\t0\t1000000\n");
  ::remove((dir.path() + "scores.json").c_str());
  CommandResult ansi = RunDoorCommand(dir, {"--scores", "--ansi"}, kToday);
  EXPECT_EQ(ansi.status, 0);
  // The frame alone: the title, the column heads, ranks 1 to 10 and their dollar signs.
  EXPECT_EQ(ansi.output.rfind("\x1b[0m\x1b[37m\x1b[40m\x1b[2J\x1b[0m\x1b[30m\x1b[46m\x1b[5;24H TOP "
                              "TEN PLAYERS UNDER $1 BILLION \r\n",
                              0),
            0u);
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
  EXPECT_EQ(Jq(dir, json.output, ".billionaires[] | \"\\(.name) \\(.date)\""),
            "MIDAS 01-02-2026\nCROESUS 03-04-2026\n");
  EXPECT_EQ(Jq(dir, json.output, "\"\\(.date) \\(.jackpot)\""), "12-21-2026 1234567\n");

  // Another day's jackpot file: a game today starts with a fresh million.
  CommandResult tomorrow =
      RunDoorCommand(dir, {"--scores", "--json"}, {{"MOONPURSE_TIME", "12-22-2026 10:00:00.00"}});
  EXPECT_EQ(Jq(dir, tomorrow.output, ".jackpot"), "1000000\n");

  // The data files are as the visits left them (the locks' empty .LCK files aside).
  auto filesAfter = Snapshot(dir);
  for (const auto& [name, content] : filesBefore) {
    if (name == "scores.json" || name.size() < 4 || name.compare(name.size() - 4, 4, ".LCK") == 0)
      continue;
    EXPECT_EQ(filesAfter[name], content) << name;
  }
  for (const auto& [name, content] : filesAfter) {
    bool lock = name.size() > 4 && name.compare(name.size() - 4, 4, ".LCK") == 0;
    EXPECT_TRUE(filesBefore.count(name) || lock || name == "scores.json") << "new file " << name;
  }
}

// The sysop's cron job runs --scores as root: it makes no lock file (one of root's, 0600, would
// end every later Lotto turn of the door's own user with error 70), and the next turn saves.
TEST(Scores, AsRootItLeavesNoFileAndTheNextLottoTurnSaves) {
  uid_t uid;
  gid_t gid;
  if (!UnprivilegedIds(uid, gid))
    GTEST_SKIP() << "needs root to run the visit as the door's own user";
  DoorOptions o;
  o.env = {{"MOONPURSE_TIME", "03-09-2024 00:00:00.30"}};
  o.unprivileged = true;
  RemoteCaller c(o);
  c.dir.Write("SCORES.DAT", "ZED\r\n 9000 \r\n");
  c.dir.Write("BILLION.DAT", "MIDAS\r\n01-02-2024\r\n");
  c.dir.Write("JACKPOT.DAT", " 1000000      03-09-2024\r\n");
  for (const std::string& name : {std::string(), std::string("SCORES.DAT"),
                                  std::string("BILLION.DAT"), std::string("JACKPOT.DAT")})
    ASSERT_EQ(::chown((c.dir.path() + name).c_str(), uid, gid), 0) << name;
  std::vector<std::string> before = c.dir.List();
  for (const char* form : {"--json", "--ansi"}) {
    CommandResult r = RunDoorCommand(c.dir, {"--scores", form}, o.env);
    EXPECT_EQ(r.status, 0) << r.output;
  }
  EXPECT_EQ(RunDoorCommand(c.dir, {"--scores"}, o.env).status, 0);
  std::vector<std::string> after = c.dir.List();
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "--scores made a file";

  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  ASSERT_TRUE(c.Answer("Enter the number of your choice:", "4"));
  const char* sets[] = {"05", "02", "40", "41", "42", "43"};
  for (int k = 1; k <= 6; ++k)
    ASSERT_TRUE(c.Answer("Enter set # " + std::to_string(k) + " :", sets[k - 1])) << k;
  ASSERT_TRUE(c.Answer("Buy another ticket? (Y/n)  ", "n"));
  ASSERT_TRUE(c.Answer("Enter the number of your choice:", "7"));
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_FALSE(c.dir.Exists("ERRMESSA.GES")) << c.dir.Read("ERRMESSA.GES");
  EXPECT_EQ(c.dir.Read("JACKPOT.DAT"), " 990005 " + std::string(6, ' ') + "03-09-2024\r\n");
  EXPECT_NE(c.dir.Read("SCORES.DAT").find("BOB\r\n 10495 \r\n"), std::string::npos);

  // With the door's lock files there now, --scores reads under them and still makes nothing.
  before = c.dir.List();
  EXPECT_EQ(RunDoorCommand(c.dir, {"--scores", "--json"}, o.env).status, 0);
  after = c.dir.List();
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

// Names from a tampered file are text in the JSON, never markup or control bytes, so the JSON can
// be put inside a web page's <script> as it is.
TEST(Scores, TheJsonEscapesMarkupAndDropsControlBytes) {
  DataDir dir;
  dir.Write("SCORES.DAT",
            "</script><b>&\r\n 900 \r\nBEL\x07"
            "ESC\x1b[2J\r\n 800 \r\n");
  dir.Write("BILLION.DAT", "A&B\x01\r\n01-02-2024\r\n");
  CommandResult json = RunDoorCommand(dir, {"--scores", "--json"}, kToday);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.output.find_first_of("<>&\x07\x1b\x01"), std::string::npos) << json.output;
  EXPECT_NE(json.output.find("\\u003c/script\\u003e\\u003cb\\u003e\\u0026"), std::string::npos)
      << json.output;
  EXPECT_EQ(Jq(dir, json.output, ".top_ten[] | .name"), "</script><b>&\nBELESC[2J\n");
  EXPECT_EQ(Jq(dir, json.output, ".billionaires[] | .name"), "A&B\n");
}

}  // namespace
}  // namespace mp::test

// The caller's time left as each kind of drop file carries it, with the files' usual faults.
#include "visit/time_left_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace mp {
namespace {

using test::ScratchDir;

// A drop file of `count` lines, each "LINE n" unless given, ended by `end`.
std::string DropFile(int count, const std::map<int, std::string>& lines,
                     const std::string& end = "\r\n") {
  std::string out;
  for (int n = 1; n <= count; ++n) {
    auto it = lines.find(n);
    out += (it != lines.end() ? it->second : "LINE " + std::to_string(n)) + end;
  }
  return out;
}

constexpr int64_t kMinute = 60;

struct Case {
  const char* label;
  std::string name;
  std::string content;
  // Always in seconds, also for the kinds that count minutes.
  std::optional<int64_t> seconds;  // nullopt: no limit
};

TEST(TimeLeftFile, EachKindGivesTheTimeFromItsLine) {
  const Case cases[] = {
      {"DOOR.SYS line 18, seconds", "DOOR.SYS", DropFile(52, {{18, "1800"}, {19, "99"}}), 1800},
      {"DOOR.SYS with LF ends", "door.sys", DropFile(52, {{18, "1800"}}, "\n"), 1800},
      {"DOOR.SYS junk on 18: line 19, minutes", "DOOR.SYS", DropFile(52, {{18, "abc"}, {19, "30"}}),
       30 * kMinute},
      {"DOOR.SYS 18 with junk after the digits", "DOOR.SYS", DropFile(19, {{18, "12x"}, {19, "2"}}),
       2 * kMinute},
      {"DOOR.SYS 18 empty, 19 missing", "DOOR.SYS", DropFile(17, {}) + "\r\n", std::nullopt},
      {"DOOR.SYS too short", "DOOR.SYS", DropFile(17, {}), std::nullopt},
      {"DOOR.SYS zero", "DOOR.SYS", DropFile(52, {{18, "0"}, {19, "30"}}), std::nullopt},
      {"DOOR.SYS negative", "DOOR.SYS", DropFile(52, {{18, "-60"}, {19, "30"}}), std::nullopt},
      {"DOOR.SYS 32767 seconds", "DOOR.SYS", DropFile(52, {{18, "32767"}}), 32767},
      {"DOOR.SYS blanks around", "DOOR.SYS", DropFile(52, {{18, "  600 "}}), 600},
      {"DOOR32.SYS line 9, minutes", "DOOR32.SYS", DropFile(11, {{9, "45"}}), 45 * kMinute},
      {"DOOR32.SYS LF, 32767", "door32.sys", DropFile(11, {{9, "32767"}}, "\n"), 32767 * kMinute},
      {"DOOR32.SYS 999999", "DOOR32.SYS", DropFile(11, {{9, "999999"}}), 999999 * kMinute},
      {"DOOR32.SYS junk", "DOOR32.SYS", DropFile(11, {{9, "lots"}}), std::nullopt},
      {"DOOR32.SYS missing line", "DOOR32.SYS", DropFile(8, {}), std::nullopt},
      {"DORINFO1.DEF line 12", "DORINFO1.DEF", DropFile(13, {{12, "20"}}), 20 * kMinute},
      {"dorinfo3.def, node 3, LF", "dorinfo3.def", DropFile(13, {{12, "20"}}, "\n"), 20 * kMinute},
      {"DORINFOA.DEF, a lettered node", "DORINFOA.DEF", DropFile(13, {{12, "7"}}), 7 * kMinute},
      {"DORINFO1.DEF zero", "DORINFO1.DEF", DropFile(13, {{12, "0"}}), std::nullopt},
      {"CHAIN.TXT line 16, seconds with a fraction", "CHAIN.TXT", DropFile(20, {{16, "1234.56"}}),
       1234},
      {"chain.txt LF, 999999", "chain.txt", DropFile(20, {{16, "999999"}}, "\n"), 999999},
      {"CHAIN.TXT missing line", "CHAIN.TXT", DropFile(15, {}), std::nullopt},
      {"CHAIN.TXT a fraction of a second", "CHAIN.TXT", DropFile(20, {{16, "0.5"}}), std::nullopt},
      {"SFDOORS.DAT carries no time", "SFDOORS.DAT", DropFile(20, {{16, "600"}}), std::nullopt},
      {"CALLINFO.BBS carries no time", "CALLINFO.BBS", DropFile(40, {{12, "60"}, {16, "60"}}),
       std::nullopt},
      {"a DOS end-of-file byte ends the text", "DOOR32.SYS", DropFile(8, {}) + "\x1a" + "45\r\n",
       std::nullopt},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // An empty optional equals no number, so a result of 0 seconds would fail the cases that
    // expect no limit.
    EXPECT_EQ(ReadTimeLeft(dir.Write(c.name, c.content)), c.seconds) << c.label;
  }
}

TEST(TimeLeftFile, NoFileAndHugeValuesMeanNoLimitOrALongOne) {
  ScratchDir dir;
  EXPECT_EQ(ReadTimeLeft(""), std::nullopt);
  // The directory is there but nothing has been written to it yet, so this path names a missing
  // file.
  EXPECT_EQ(ReadTimeLeft(dir.path + "/DOOR.SYS"), std::nullopt);
  // Far more than any counter holds: capped, never wrapped round to a small or negative limit.
  const std::string huge(40, '9');
  // Forty nines overflow 64 bits before the minutes are even multiplied by 60, so the cap has to
  // hold through both steps. The 999999 minutes of the table above, 59999940 seconds, must still
  // come through exactly.
  EXPECT_EQ(ReadTimeLeft(dir.Write("DOOR32.SYS", DropFile(11, {{9, huge}}))), kLongestLimitSeconds);
  EXPECT_EQ(ReadTimeLeft(dir.Write("CHAIN.TXT", DropFile(20, {{16, huge + ".9"}}))),
            kLongestLimitSeconds);
}

}  // namespace
}  // namespace mp

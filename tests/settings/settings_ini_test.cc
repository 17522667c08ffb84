// The settings' text: each setting's default, a changed value read in, each kind of bad line told
// with its line and what is allowed, and the printed file reading back as the settings it shows.
#include "settings/settings_ini.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mp {
namespace {

// Compares strings on both sides of the settings text, mostly from tables with one small file per
// row. ParseSettings fills the Settings it is handed and answers nullopt when it took the text,
// else a single problem; `given` on that Settings grows with the settings the text named.
// SettingsText goes the other way, and the last test feeds its output back into ParseSettings.
// SettingRows is the list the printed text is held against. Parsing starts from a fresh Settings
// each time, so no case rests on what another left behind.
TEST(ParseSettings, EachSettingHasTodaysDefaultAndTakesAChangedValue) {
  struct Row {
    const char* lines;  // the file, after which `got` reads the setting back
    std::function<std::string(const Settings&)> got;
    // Both are kept as text, so numbers, switches and names share one table. They must differ
    // within a row: if they were equal, a parser that ignored the line would still pass.
    std::string byDefault, changed;
  };
  auto n = [](int v) { return std::to_string(v); };
  const Row rows[] = {
      {"[door]\nstarting_cash = 750\n", [&](auto& s) { return n(s.door.startingCash); }, "500",
       "750"},
      {"[door]\nidle_seconds=30\n", [&](auto& s) { return n(s.door.idleSeconds); }, "150", "30"},
      {"[door]\nplays_per_day = 3\n", [&](auto& s) { return n(s.door.playsPerDay); }, "0", "3"},
      {"[door]\nlog = PLAY.LOG\n", [](auto& s) { return s.door.log; }, "MOONPURSE.LOG", "PLAY.LOG"},
      {"[door]\nlog =\n", [](auto& s) { return s.door.log; }, "MOONPURSE.LOG", ""},
      {"[games]\nhangman = off\n",
       [](auto& s) { return std::string(s.games.hangman ? "on" : "off"); }, "on", "off"},
      {"[games]\ndice = off\n", [](auto& s) { return std::string(s.games.dice ? "on" : "off"); },
       "on", "off"},
      {"[games]\nwallet = off\n",
       [](auto& s) { return std::string(s.games.wallet ? "on" : "off"); }, "on", "off"},
      {"[games]\nlotto = off ; closed for the season\n",
       [](auto& s) { return std::string(s.games.lotto ? "on" : "off"); }, "on", "off"},
      {"[games]\njackpot_start = 25000\n", [&](auto& s) { return n(s.games.jackpotStart); },
       "1000000", "25000"},
      {"[listen]\nmax_callers = 8\n", [&](auto& s) { return n(s.listen.maxCallers); }, "32", "8"},
      {"[listen]\nmax_per_address = 2\n", [&](auto& s) { return n(s.listen.maxPerAddress); }, "4",
       "2"},
      {"[listen]\nbacklog = 16\n", [&](auto& s) { return n(s.listen.backlog); }, "4096", "16"},
      {"[listen]\nweb_origins = https://bbs.example.org\n",
       [](auto& s) { return s.listen.webOrigins; }, "", "https://bbs.example.org"},
      {"[league]\nname = Casino League\n", [](auto& s) { return s.league.name; }, "",
       "Casino League"},
      {"[league]\nmembers = 1:2/3 1:2/4\n", [](auto& s) { return s.league.members; }, "",
       "1:2/3 1:2/4"},
      {"[league]\nkey = abc\n", [](auto& s) { return s.league.key; }, "", "abc"},
      {"[rlogin]\nboards = HQ=10.0.0.1/hq_ MAIN=10.0.0.2\n",
       [](auto& s) { return s.rlogin.boards; }, "", "HQ=10.0.0.1/hq_ MAIN=10.0.0.2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lines);
    // The default is read from an untouched Settings, with no parsing. For the row `log =` it is
    // MOONPURSE.LOG, while parsing must give "", so an empty log is a value of its own and does
    // not fall back to the default.
    EXPECT_EQ(r.got(Settings{}), r.byDefault);
    Settings s;
    EXPECT_EQ(ParseSettings(r.lines, s), std::nullopt);
    EXPECT_EQ(r.got(s), r.changed);
    // One setting line makes one entry; the [section] line and the `;` remark after lotto's value
    // add none.
    EXPECT_EQ(s.given.size(), 1u);
  }
}

TEST(ParseSettings, ABadLineIsToldWithItsLineAndWhatIsAllowed) {
  using namespace std::string_literals;
  const struct {
    // A std::string because one row holds a NUL byte. With its `s` suffix the literal keeps its
    // full length; read as a C string it would end at the NUL and pass for a good file.
    std::string text;
    const char* problem;
  } rows[] = {
      {"[door]\n; a comment\nidle_seconds = 5\n", "line 3: idle_seconds = 5: allowed 10 to 3600"},
      {"[door]\nidle_seconds = 3601\n", "line 2: idle_seconds = 3601: allowed 10 to 3600"},
      {"[door]\nstarting_cash = 1000000000\n",
       "line 2: starting_cash = 1000000000: allowed 1 to 999999999"},
      {"[door]\nstarting_cash = 0\n", "line 2: starting_cash = 0: allowed 1 to 999999999"},
      {"[door]\nstarting_cash = 5OO\n", "line 2: starting_cash = 5OO: allowed 1 to 999999999"},
      {"[door]\nstarting_cash = 99999999999999999999\n",
       "line 2: starting_cash = 99999999999999999999: allowed 1 to 999999999"},
      {"[door]\nplays_per_day = -1\n", "line 2: plays_per_day = -1: allowed 0 to 1000"},
      {"[door]\nstarting_cash =\n", "line 2: starting_cash = : allowed 1 to 999999999"},
      {"[games]\n\ndice = yes\n", "line 3: dice = yes: allowed on or off"},
      {"[door]\nlog = ../elsewhere.log\n",
       "line 2: log = ../elsewhere.log: allowed a file name in the data directory (no \"/\"), or "
       "empty"},
      {"[door]\nstarting_cash = 600\nidle = 30\n",
       "line 3: unknown setting 'idle' in [door] (its settings are starting_cash, idle_seconds, "
       "plays_per_day, "
       "log)"},
      {"[doors]\nstarting_cash = 600\n",
       "line 2: unknown section [doors] (the sections are [door], [games], [listen], [league], "
       "[rlogin])"},
      {"starting_cash = 600\n", "line 1: 'starting_cash' stands before any [section]"},
      {"[door]\nstarting_cash = 600\nstarting_cash = 700\n",
       "line 3: starting_cash is given twice"},
      {"[door]\nstarting_cash 600\n",
       "line 2: not a setting (key = value), a [section] or a comment"},
      {"[door\nstarting_cash = 600\n",
       "line 1: not a setting (key = value), a [section] or a comment"},
      {"[door]\r\nidle_seconds = 20\r\nplays_per_day = 2000\r\n",
       "line 3: plays_per_day = 2000: allowed 0 to 1000"},
      {"[door]\nstarting_cash = 600\0\n"s, "not a text file (it holds control bytes)"},
      {"[rlogin]\nboards = \x1b[2J\n", "not a text file (it holds control bytes)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    Settings s;
    // A text that is wrongly accepted gives "(taken)", which matches no row, so the failure shows
    // it plainly. The whole message is compared, so rewording one in the parser means changing its
    // row here.
    EXPECT_EQ(ParseSettings(r.text, s).value_or("(taken)"), r.problem);
  }
}

TEST(ParseSettings, AnOverlongLineIsToldWithItsLine) {
  Settings s;
  const std::string text = "[rlogin]\n; fine\nboards = " + std::string(300, 'A') + "\n";
  EXPECT_EQ(ParseSettings(text, s).value_or("(taken)"), "line 3: longer than 197 characters");
}

TEST(SettingsText, ListsEverySettingWithItsDefaultAndReadsBackTheSame) {
  const std::string defaults = SettingsText(Settings{});
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(row.key);
    // The newline before the key and the " =" after it pin a whole setting line, so a key named in
    // a comment or ending a longer key does not count. A row added to SettingRows but not printed
    // fails here.
    EXPECT_NE(defaults.find(std::string("\n") + row.key + " ="), std::string::npos);
  }
  EXPECT_NE(defaults.find("\nstarting_cash = 500\n"), std::string::npos);
  EXPECT_NE(defaults.find("(1 to 999999999); default 500\n"), std::string::npos);
  EXPECT_NE(defaults.find("\nhangman = on\n"), std::string::npos);
  // An empty value is printed with nothing after the "=", not even a space.
  EXPECT_NE(defaults.find("\nweb_origins =\n"), std::string::npos);

  Settings changed;
  ASSERT_EQ(
      ParseSettings(
          "[door]\nidle_seconds = 45\n[games]\nwallet = off\n[rlogin]\nboards = HQ=10.0.0.1\n",
          changed),
      std::nullopt);
  const std::string text = SettingsText(changed);
  // The note above the line still tells the default, 150, while the line itself carries the value
  // in force, 45.
  EXPECT_NE(text.find("; default 150\nidle_seconds = 45\n"), std::string::npos);
  Settings again;
  ASSERT_EQ(ParseSettings(text, again), std::nullopt);
  EXPECT_EQ(again.door.idleSeconds, 45);
  EXPECT_FALSE(again.games.wallet);
  EXPECT_TRUE(again.games.dice);
  EXPECT_EQ(again.rlogin.boards, "HQ=10.0.0.1");
  EXPECT_EQ(again.door.log, "MOONPURSE.LOG");
  // The text that filled `changed` named three settings, but the printed one names them all,
  // defaults included, so reading it back marks every row as given.
  EXPECT_EQ(again.given.size(), SettingRows().size());
}

}  // namespace
}  // namespace mp

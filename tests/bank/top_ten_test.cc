// The top-ten screen as both screens show it: who is listed on which row, where the caller
// stands at his live balance, and the eleventh line that is erased.
#include "bank/top_ten.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/grid.h"
#include "support/caller_screen.h"
#include "support/fake_line.h"

namespace mp {
namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;
using ShownLine = std::pair<std::string, std::string>;  // name, amount as shown

// A listed row as laid out: the rank ending at column 18, the name from column 21, "$ " at 53,
// the amount ending at column 68 (the last of the 14-column money field from column 55).
std::string ExpectedRow(int rank, const ShownLine* line) {
  // Columns count from 1 and string positions from 0, so column 53 is position 52.
  std::string row(80, ' ');
  std::string r = " " + std::to_string(rank);
  // Placed by its end: " 1" starts at position 16 and " 10" at 15, both ending at column 18.
  row.replace(18 - r.size(), r.size(), r);
  row.replace(52, 2, "$ ");
  // With no line the rank and the "$ " still stand, as on the rows below the last player.
  if (line) {
    row.replace(20, line->first.size(), line->first);
    row.replace(68 - line->second.size(), line->second.size(), line->second);
  }
  return row;
}

std::string TrimRight(std::string s) {
  // For a string of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Players P1 to P12 with 120,000 down to 10,000 in steps of 10,000.
Entries Twelve() {
  Entries e;
  for (int i = 1; i <= 12; ++i) e.emplace_back("P" + std::to_string(i), (13 - i) * 10000);
  return e;
}

// Matches Twelve() for 1 to 12: 3 gives "100,000" and 4 gives "90,000".
std::string Amount(int i) { return std::to_string(13 - i) + "0,000"; }

// Both ends of one session: the terminal with its local grid, and the caller's screen, which is
// fed the bytes the terminal sent.
struct Shown {
  test::FakeTerminal ft;
  test::CallerScreen caller;
};

void Show(Shown& s, const Entries& table, const std::string& name, int32_t cash) {
  VisitState v;
  // Players go in from slot 1; slot 0 keeps its default.
  for (size_t i = 0; i < table.size(); ++i)
    v.scores.slots[i + 1] = {table[i].first, table[i].second};
  v.playerName = name;
  v.playerCash = cash;
  // Queued before the call, because ShowTopTen reads the key itself before it returns.
  s.ft.line->incoming.push_back("\r");  // the key for the pause
  ShowTopTen(s.ft.term, v);
  s.caller.Feed(s.ft.Sent());
}

// Fewer than ten lines means that the remaining ranks are expected without a player. The last
// field tells whether the erasing of row 19 must be among the bytes sent.
struct RankCase {
  const char* label;
  Entries table;
  std::string name;
  int32_t cash;
  std::vector<ShownLine> lines;  // rows 9 on
  bool eleventhErased;
};

TEST(TopTen, RankingAsShownOnBothScreens) {
  Entries t = Twelve();
  Entries meThird = t;
  // ME takes the place of P3 at the same 100,000, so P3 is missing from the cases built on this
  // table.
  meThird[2] = {"ME", 100000};
  Entries meThirdTie = meThird;
  // Raises P4 from 90,000 to ME's 100,000.
  meThirdTie[3].second = 100000;
  Entries tie45 = t;
  // Raises P5 from 80,000 to P4's 90,000.
  tie45[4].second = 90000;
  auto p = [](int i) { return ShownLine{"P" + std::to_string(i), Amount(i)}; };

  // Only a caller who joins ten players already listed makes an eleventh line to erase. One listed
  // among them merely moves, and when he falls below the tenth nobody moves up: P11 has 20,000 and
  // still stays off the screen.
  const RankCase cases[] = {
      {"no score file yet", {}, "ME", 500, {{"ME", "500"}}, false},
      {"richer than all of twelve",
       t,
       "ME",
       500000,
       {{"ME", "500,000"}, p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8), p(9)},
       true},
      {"listed third, unchanged, fourth lower",
       meThird,
       "ME",
       100000,
       {p(1), p(2), {"ME", "100,000"}, p(4), p(5), p(6), p(7), p(8), p(9), p(10)},
       false},
      {"listed third, fourth as rich: the fourth comes first",
       meThirdTie,
       "ME",
       100000,
       {p(1), p(2), {"P4", "100,000"}, {"ME", "100,000"}, p(5), p(6), p(7), p(8), p(9), p(10)},
       false},
      {"listed third, fallen below the tenth: nine lines",
       meThird,
       "ME",
       5000,
       {p(1), p(2), p(4), p(5), p(6), p(7), p(8), p(9), p(10)},
       false},
      {"after both of two equal balances",
       tie45,
       "ME",
       90000,
       {p(1), p(2), p(3), p(4), {"P5", "90,000"}, {"ME", "90,000"}, p(6), p(7), p(8), p(9)},
       true},
      {"poorer than the three listed",
       {{"A", 3000}, {"B", 2000}, {"C", 1000}},
       "ME",
       5,
       {{"A", "3,000"}, {"B", "2,000"}, {"C", "1,000"}, {"ME", "5"}},
       false},
      {"a broke caller is not shown", {{"A", 3000}}, "ME", 0, {{"A", "3,000"}}, false},
      {"empty names are not shown",
       {{"A", 3000}, {"", 2000}, {"B", 1000}},
       "ME",
       1500,
       {{"A", "3,000"}, {"ME", "1,500"}, {"B", "1,000"}},
       false},
  };
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.label);
    Shown s;
    Show(s, c.table, c.name, c.cash);
    for (int rank = 1; rank <= 10; ++rank) {
      size_t i = static_cast<size_t>(rank - 1);
      std::string expected = ExpectedRow(rank, i < c.lines.size() ? &c.lines[i] : nullptr);
      EXPECT_EQ(RowText(LocalGrid(s.ft.term), 8 + rank), expected) << "local row " << 8 + rank;
      // The caller's row text comes without trailing blanks, while the local row is always 80
      // wide.
      EXPECT_EQ(s.caller.RowText(8 + rank), TrimRight(expected)) << "caller row " << 8 + rank;
    }
    EXPECT_EQ(RowText(LocalGrid(s.ft.term), 19), std::string(80, ' '));
    EXPECT_EQ(s.caller.RowText(19), "");
    // Row 19 ends up blank in every case, so only the bytes sent can tell an erased line from one
    // never written: the cursor goes to row 19, column 15, and the rest of the line is cleared.
    bool erased = s.ft.Sent().find("\x1b[19;15H\x1b[0K") != std::string::npos;
    EXPECT_EQ(erased, c.eleventhErased);
  }
}

TEST(TopTen, FrameAndPause) {
  Shown s;
  Show(s, {}, "ME", 500);
  const LocalScreen& screen = LocalGrid(s.ft.term);
  // Position 23 is column 24, the cell whose colours are checked next.
  EXPECT_EQ(RowText(screen, 5).substr(23, 34), " TOP TEN PLAYERS UNDER $1 BILLION ");
  EXPECT_EQ(screen.At(5, 24).attr, MakeAttr(0, 3));
  EXPECT_EQ(RowText(screen, 7).substr(16, 52),
            "    PLAYER                             BANK ACCOUNT ");
  EXPECT_EQ(screen.At(7, 21).attr, MakeAttr(4, 0));
  EXPECT_EQ(screen.At(9, 18).attr, MakeAttr(4, 0));  // ranks in red
  EXPECT_EQ(screen.At(9, 21).attr, MakeAttr(7, 0));  // entries in white
  EXPECT_EQ(RowText(screen, 23).substr(22, 28), "Press [ENTER] to continue...");
  EXPECT_EQ(s.caller.Text(23, 23, 28), "Press [ENTER] to continue...");
  // The same black on colour 3 as the local attribute above, now as the caller's screen understood
  // it from the bytes.
  EXPECT_EQ(s.caller.Fg(5, 24), 0);
  EXPECT_EQ(s.caller.Bg(5, 24), 3);
  EXPECT_TRUE(s.ft.line->incoming.empty());  // the pause took its key
}

}  // namespace
}  // namespace mp

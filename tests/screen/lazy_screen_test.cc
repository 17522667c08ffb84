// The lazy local screen against the grid written at once: the same cursor after every write, the
// same cells and bells whenever it is looked at, and nothing drawn while nobody looks.
#include "screen/lazy_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "screen/ansi_interpreter.h"

namespace mp {
namespace {

// One write, made on both screens.
struct Write {
  std::function<void(LazyScreen&)> lazy;
  std::function<void(LocalScreen&)> grid;
};

Write Text(std::string s) {
  return {[s](LazyScreen& l) { l.WriteText(s); }, [s](LocalScreen& g) { WriteText(g, s); }};
}
Write Ansi(std::string s) {
  return {[s](LazyScreen& l) { l.WriteAnsi(s); }, [s](LocalScreen& g) { WriteAnsi(g, s); }};
}
Write Colour(int fg, int bg) {
  return {[=](LazyScreen& l) { l.SetWriterColor(fg, bg); },
          [=](LocalScreen& g) { SetWriterColor(g, fg, bg); }};
}
Write Move(int r, int c) {
  return {[=](LazyScreen& l) { l.MoveTo(r, c); }, [=](LocalScreen& g) { MoveTo(g, r, c); }};
}
Write Line() {
  return {[](LazyScreen& l) { l.NewLine(); }, [](LocalScreen& g) { NewLine(g); }};
}
Write Clear() {
  return {[](LazyScreen& l) { l.ClearLocal(); }, [](LocalScreen& g) { ClearLocal(g); }};
}
// A look that shows nothing: the bells so far are gone.
Write Glance() {
  return {[](LazyScreen& l) { l.ForgetBells(); }, [](LocalScreen& g) { g.bells = 0; }};
}

void ExpectSame(const LocalScreen& a, const LocalScreen& b, const std::string& where) {
  EXPECT_TRUE(a.cells == b.cells) << where;
  EXPECT_EQ(a.row, b.row) << where;
  EXPECT_EQ(a.col, b.col) << where;
  EXPECT_EQ(a.attr, b.attr) << where;
  EXPECT_EQ(a.bells, b.bells) << where;
  EXPECT_EQ(a.ansi.attr, b.ansi.attr) << where;
  EXPECT_EQ(a.ansi.state, b.ansi.state) << where;
}

// Each write sequence exercises what the cursor alone must follow: wrapping and scrolling from
// both writers, bells that take no cell, tabs, sequences cut between writes, saved places, and the
// writer's colour put back; the kept records of text join, and a move off the screen fails.
const std::vector<std::vector<Write>> kSequences = {
    {Colour(14, 1), Text("hello"), Line(), Text(std::string(200, 'x')), Text("\a"), Move(25, 79),
     Text("wrap and scroll"), Colour(31, 7), Text("ab\acd"), Glance(), Text("\a\a")},
    {Ansi("\x1b[2J\x1b[0;1;33;44mtitle\r\n\t\tx\x1b[5;70H"), Ansi("0123456789abcdef"),
     Ansi("\x1b[s\x1b[10;"), Ansi("4H*\x1b[u\x1b[K"), Ansi("\x1b[3A\x1b[99C\x1b[2D\b\a\x1b[7m!"),
     Text("writer"), Ansi("\x1b"), Ansi("[25;80Hz\n\n\n"), Clear(), Ansi("\x1b[1;1H\x1b[0K")},
    {Move(24, 1), Ansi(std::string(400, '=')), Colour(12, 0), Text(std::string(170, '-')),
     Ansi("\t\t\t\t\t\t\t\t\t\t\t"), Line(), Line(), Glance(), Ansi("\a\x1b[2J\a"), Text("end")},
};

TEST(LazyScreen, FollowsTheGridExactlyWhetherLookedAtOnceOrAfterEveryWrite) {
  for (size_t seq = 0; seq < kSequences.size(); ++seq) {
    for (size_t lookAt = 0; lookAt <= kSequences[seq].size(); ++lookAt) {
      for (bool everyWrite : {true, false}) {
        // The grid looked at after write `lookAt` (never, when it is past the last), then at the
        // end; the cursor read after every write, or only there.
        LazyScreen lazy;
        LocalScreen grid;
        for (size_t i = 0; i < kSequences[seq].size(); ++i) {
          const std::string where = "sequence " + std::to_string(seq) + " write " +
                                    std::to_string(i) + (everyWrite ? "" : ", read seldom");
          kSequences[seq][i].lazy(lazy);
          kSequences[seq][i].grid(grid);
          if (everyWrite || i == lookAt) {
            EXPECT_EQ(lazy.Row(), grid.row) << where;
            EXPECT_EQ(lazy.Col(), grid.col) << where;
          }
          EXPECT_EQ(lazy.WriterAttr(), grid.attr) << where;
          if (i == lookAt) ExpectSame(lazy.Grid(), grid, where + ", looked at");
        }
        if (lookAt == kSequences[seq].size()) {
          EXPECT_EQ(lazy.AppliedBytes(), 0u);
        }
        EXPECT_EQ(lazy.Row(), grid.row);
        EXPECT_EQ(lazy.Col(), grid.col);
        ExpectSame(lazy.Grid(), grid, "sequence " + std::to_string(seq) + " at the end");
      }
    }
  }
}

TEST(LazyScreen, AGridChangedDirectlyIsWhereTheNextWritesGo) {
  LazyScreen lazy;
  LocalScreen grid;
  lazy.WriteText("abc");
  WriteText(grid, "abc");
  for (LocalScreen* g : {&lazy.Grid(), &grid}) {
    g->At(1, 2) = Cell{'#', 0x4e};
    g->row = 7;
    g->col = 9;
    g->attr = 0x1f;
  }
  lazy.WriteText("de");
  WriteText(grid, "de");
  EXPECT_EQ(lazy.Col(), 11);
  ExpectSame(lazy.Grid(), grid, "after the direct change");

  LocalScreen kept = grid;
  lazy.WriteAnsi("\x1b[2Jgone");
  lazy.Replace(kept);
  EXPECT_EQ(lazy.Row(), 7);
  EXPECT_EQ(lazy.Col(), 11);
  ExpectSame(lazy.Grid(), kept, "put back");
}

TEST(LazyScreen, KeepsABoundedRecordAndFailsAMoveOffTheScreenAtOnce) {
  LazyScreen lazy;
  LocalScreen grid;
  const std::string row(80, 'r');
  size_t written = 0;
  while (written <= LazyScreen::kKeptBound) {
    lazy.WriteAnsi(row);
    WriteAnsi(grid, row);
    written += row.size();
  }
  EXPECT_GT(lazy.AppliedBytes(), 0u);  // nobody looked, but the record was put on the grid
  EXPECT_LE(lazy.AppliedBytes(), written + 16);

  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      lazy.MoveTo(r, c);
      ADD_FAILURE() << r << "," << c << " was taken";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kErrBadArgument);
    }
  }
  ExpectSame(lazy.Grid(), grid, "after the refused moves");
}

}  // namespace
}  // namespace mp

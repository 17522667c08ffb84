// The local screen brought up to date only when it is looked at. The writes (the screen writer's
// and the console ANSI driver's) are kept as they come; the grid takes them when something reads
// it (the sysop's console, a watcher, a screen kept to be put back) or when the kept writes pass a
// bound. The cursor is known at once after plain text, line ends and moves; after ANSI bytes it is
// worked out from the kept writes only when asked for before the next move. A visit nobody
// watches never draws a cell, and whoever looks sees exactly the screen the writes made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/grid.h"
#include "screen/grid_on_demand.h"

namespace mp {

class LazyScreen {
 public:
  // The writes of grid.h and ansi_interpreter.h, in the same order, with the same cursor.
  void SetWriterColor(int fg, int bg);
  void SetWriterAttr(Attr attr);
  void WriteText(std::string_view text);
  void NewLine();
  // A place outside the screen throws RunError(5) at once, as on the grid.
  void MoveTo(int row, int col);
  void ClearLocal();
  void WriteAnsi(std::string_view bytes);
  // The bells written so far go unheard (a look at the screen that shows nothing: the console's
  // presenter with no terminal).
  void ForgetBells();
  // Takes the record's whole room at once, so that it never asks the system for memory in the
  // middle of a caller's keys. A visit takes it once its first screen is out: the writes before
  // then fit in a small record, and the caller waits for none of this.
  void TakeRoom();

  // The cursor and the writer's colour after every write so far.
  int Row() const;
  int Col() const;
  Attr WriterAttr() const { return lent_ ? grid_->attr : writer_; }

  // The grid with every write so far on it, to read or to change directly. The reference holds
  // until the next write through this screen.
  LocalScreen& Grid();
  // The grid replaced whole (a kept screen put back); the writes not yet on it are dropped.
  void Replace(const LocalScreen& screen);

  // Bytes of writes the grid has taken since the screen was made: what bringing it up to date
  // has cost (zero when nothing ever looked).
  uint64_t AppliedBytes() const { return applied_; }

  // Writes kept beyond this many bytes are put on the grid then, so the record stays small.
  static constexpr size_t kKeptBound = 64 * 1024;

 private:
  void TakeCursorBack();
  void CursorFromGrid();
  void Keep(char op, std::string_view operands);
  void KeepText(char op, std::string_view text);
  void Apply();
  void FollowCursor() const;

  GridOnDemand grid_;                      // as the writes before the kept ones left it
  std::string kept_;                       // the writes not yet on the grid, one record each
  size_t lastRecord_ = std::string::npos;  // where the last kept record starts
  bool lent_ = false;   // the grid was handed out (and may have changed) since the last write
  Attr writer_ = 0x07;  // the screen writer's colour after every write
  // The whole cursor state as the kept writes up to `followed_` left it, and the cursor's place
  // after every write when `placeKnown_` (no ANSI bytes since the last move or clear).
  mutable ScreenCursor cursor_;
  mutable size_t followed_ = 0;
  mutable bool placeKnown_ = true;
  mutable ScreenCursor place_;
  uint64_t applied_ = 0;
};

}  // namespace mp

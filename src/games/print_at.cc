// Placing texts on the game boards.
#include "games/print_at.h"

#include "terminal/output.h"

namespace mp {

// Places text on a board by moving the cursor first and printing from there; the BoardPlace forms
// unpack row and column for the same calls.
void PrintAt(Terminal& t, int row, int column, std::string_view text) {
  MoveCursor(t, row, column);
  PrintBoth(t, text, ";");
}

void PrintAt(Terminal& t, BoardPlace at, std::string_view text) {
  PrintAt(t, at.row, at.column, text);
}

void MoveTo(Terminal& t, BoardPlace at) { MoveCursor(t, at.row, at.column); }

std::string Spaced(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += ' ';
  }
  return out;
}

}  // namespace mp

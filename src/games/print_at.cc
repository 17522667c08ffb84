// Placing texts on the game boards.
#include "games/print_at.h"

#include "terminal/output.h"

namespace mp {

void PrintAt(Terminal& t, int row, int column, std::string_view text) {
  MoveCursor(t, row, column);
  PrintBoth(t, text, ";");
}

std::string Spaced(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += ' ';
  }
  return out;
}

}  // namespace mp

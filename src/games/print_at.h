// A text placed on a game board: the cursor moved, then the text on both screens with the cursor
// kept after it. Every game board is painted this way.
#pragma once

#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace mp {

// A named place on a game board, (row, column) counted from 1.
struct BoardPlace {
  int row, column;
};

void PrintAt(Terminal& t, int row, int column, std::string_view text);
void PrintAt(Terminal& t, BoardPlace at, std::string_view text);
// The cursor moved to a place, for an answer field or a money amount.
void MoveTo(Terminal& t, BoardPlace at);

// Each character followed by one blank, as the boards show a word: "AB" -> "A B ".
std::string Spaced(std::string_view text);

}  // namespace mp

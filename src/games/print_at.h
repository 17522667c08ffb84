// A text placed on a game board: the cursor moved, then the text on both screens with the cursor
// kept after it. Every game board is painted this way.
#pragma once

#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace mp {

void PrintAt(Terminal& t, int row, int column, std::string_view text);

// Each character followed by one blank, as the boards show a word: "AB" -> "A B ".
std::string Spaced(std::string_view text);

}  // namespace mp

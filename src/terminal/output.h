// The output primitives: everything the door shows goes to the local screen and to the caller at
// once, with the exact bytes the caller's ANSI terminal expects.
#pragma once

#include <string_view>

#include "terminal/terminal.h"

namespace mp {

// A terminator of exactly ";" keeps the cursor after the text; any other ends the line (CR LF to
// the caller).
void PrintBoth(Terminal& t, std::string_view text, std::string_view terminator);
void SetColor(Terminal& t, int foreground, int background);
void MoveCursor(Terminal& t, int row, int column);
void ClearScreen(Terminal& t);
// Erases both screens from the cursor to the end of its row ("\e[0K" to the caller, the console
// ANSI driver's erase, in its own colour, on the local screen).
void EraseToEndOfRow(Terminal& t);
// Blanks message rows 2 and 3 inside the top frame of the boards and redraws the frame's right edge.
void ClearMessageRows(Terminal& t);

}  // namespace mp

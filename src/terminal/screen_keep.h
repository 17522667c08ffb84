// A screen shown over the one the caller is looking at and then taken away again: the help pages
// are drawn over a game's board, and the board comes back as it was, cursor and colour included.
#pragma once

#include <functional>

#include "terminal/terminal.h"

namespace mp {

// Keeps both screens as they are, runs draw (which may clear the screen, draw and wait for a
// key), then puts the kept screen back on the caller's terminal and the local console. A trap
// that fires inside draw ends the visit as anywhere else: nothing is put back then.
void ShowOverScreen(Terminal& t, const std::function<void()>& draw);

}  // namespace mp

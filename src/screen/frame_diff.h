// The frame diff: the bytes that turn what the sysop's terminal shows into what the grid holds now,
// CP437 as Unicode (UTF-8), the PC attributes as SGR colours.
#pragma once

#include <string>

#include "screen/grid.h"

namespace mp {

// The bytes that turn the frame `last` (nothing known when null) into `now` on an ANSI/UTF-8
// terminal, ending with the cursor at now's cursor.
std::string RenderFrameDiff(const LocalScreen* last, const LocalScreen& now);

// The cursor move ESC[row;colH, appended.
void AppendMove(std::string& out, int row, int col);

}  // namespace mp

// The few host services the door needs besides the line: whether a file exists, where the program
// lives, and what kind of local screen it has.
#pragma once

#include <string>

namespace mp {

// 0 when the name exists, -1 when it does not or is empty.
int FileExists(const std::string& name);
// The running program's full file name (its real case; Linux names are case sensitive).
std::string GetProgramPath();
// Adapter kind (0 monochrome, 1 colour, 2 EGA, 3 VGA) and columns of the local screen.
void DetectVideo(int& kind, int& columns);

}  // namespace mp

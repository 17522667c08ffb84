// Where the door is and what exists beside it: the running program's own file name, and whether a
// file of a given name exists.
#pragma once

#include <string>

namespace mp {

// True when the name exists; a name a caller ended with NULs, as on DOS, is taken without them.
bool FileExists(const std::string& name);
// The running program's full file name (its real case; Linux names are case sensitive).
std::string GetProgramPath();

}  // namespace mp

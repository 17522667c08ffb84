// Where the door is and what exists beside it: the running program's own file name, whether a
// file of a given name exists, and whether a directory takes new files.
#pragma once

#include <optional>
#include <string>

namespace mp {

// True when the name exists; a name a caller ended with NULs, as on DOS, is taken without them.
bool FileExists(const std::string& name);
// The running program's full file name (its real case; Linux names are case sensitive).
std::string GetProgramPath();

// The directory's absolute path with its trailing "/" (links resolved); nullopt when the name is
// not a directory.
std::optional<std::string> DirectoryPath(const std::string& dir);

// Whether the door could create its files in dir (which ends in "/"; "" is the current
// directory), found without creating one: a directory, that the effective user may add names to,
// on a file system mounted for writing with a file left to make. 0 when so, else the errno a
// creation would have met (ENOENT, ENOTDIR, EACCES, EROFS, ENOSPC). `isCurrent`, when given, is
// set to whether dir is the current directory (false when it is no directory).
int WritableDirectoryError(const std::string& dir, bool* isCurrent = nullptr);

}  // namespace mp

// The data directory, opened once when the door starts: every data file in it is then opened,
// created, renamed and removed through that descriptor (openat, renameat, unlinkat), so a rename
// of the directory while a visit runs, and a new directory put at its old name, cannot redirect a
// save: it lands in the directory the visit started in.
#pragma once

#include <string>
#include <vector>

namespace mp {

// Opens the directory (its path ends in "/"); false with errno when it cannot. Later paths that
// name a file directly in it are reached through the descriptor.
bool OpenDataDirectory(const std::string& dataPath);

// A path as a directory descriptor and a name: the data directory's descriptor and the file's
// name for a file directly in it, otherwise AT_FDCWD and the path itself.
struct AtPath {
  int dir;
  std::string name;
};
AtPath At(const std::string& path);

// The names in the directory that holds path (through the data directory's descriptor when it is
// that one), "." and ".." left out; none when it cannot be read.
std::vector<std::string> NamesBeside(const std::string& path);

// Flushes the directory that holds path to disk; false with errno on failure.
bool SyncDirectoryOf(const std::string& path);

}  // namespace mp

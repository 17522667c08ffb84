// The checks a visit makes before the caller plays: the directories the door writes must take its
// files, or the caller would play a whole visit and lose it at the save. The data directory holds
// the score file, the lists and the error log; the current directory Lost Wallet's SPOTS.DAT.
#pragma once

#include <string>

namespace mp {

// Checks that the data directory (which ends in "/"; "" is the current directory) and the current
// directory would take a new file, without making one (store/host_paths.h). Throws RunError(70)
// when a directory would refuse it for want of permission (a read-only directory or file
// system), 75 when it would fail otherwise (a directory that is gone, full or not a directory).
void CheckWritableDirectories(const std::string& dataPath);

// The same check for one directory ("" or "./": the current one).
void CheckWritableDirectory(const std::string& dir);

}  // namespace mp

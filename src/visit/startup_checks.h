// The checks a visit makes before the caller plays: the directories the door writes must take its
// files, or the caller would play a whole visit and lose it at the save. The data directory holds
// the score file, the lists and the error log; the current directory Lost Wallet's SPOTS.DAT.
#pragma once

#include <string>

namespace mp {

// Creates and removes a temporary file (exclusive, mode 0600) in the data directory (which ends in
// "/"; "" is the current directory) and in the current directory. Throws RunError(70) when a
// directory refuses it for want of permission (a read-only directory or file system), 75 when it
// fails otherwise (a directory that is gone, full or not a directory).
void CheckWritableDirectories(const std::string& dataPath);

// The same check for one directory ("" or "./": the current one).
void CheckWritableDirectory(const std::string& dir);

}  // namespace mp

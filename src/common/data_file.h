// The file layer under every data file of the door. Files are replaced atomically (a temporary file
// beside the old one, flushed, then renamed over it), appended in one write, and guarded by locks
// that die with their process (flock on a lock file beside the data file), so several nodes can
// share one data directory. Every failure throws the RunError of its errno.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mp {

// The whole content of a file; nullopt when it does not exist. Other failures throw.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// The whole content of a file; a missing or unreadable file throws.
std::string ReadWholeFile(const std::string& path);

// Replaces the file's content: writes path + a temporary suffix, fsyncs it, renames it over path.
// On failure the old file is left whole and the temporary file is removed.
void ReplaceFileAtomically(const std::string& path, const std::string& content);

// Appends content in one write (creating the file), then fsyncs it.
void AppendToFile(const std::string& path, const std::string& content);

// Writes all of content to an open descriptor of the data file at path (the fault seam below
// applies); a failure throws.
void WriteAllTo(int fd, const std::string& path, std::string_view content);

// True when the name exists (as DOS get-attributes succeeds on it).
bool PathExists(const std::string& path);

// An exclusive lock on a data file, held until destroyed; the lock is an flock on path + ".LCK",
// so a node that dies releases it.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// Test seam: MOONPURSE_FAULT="ENOSPC:SCORES.DAT" makes writes to files whose name ends in
// SCORES.DAT fail with that errno (ENOSPC, EACCES, EIO).
int ArmedWriteFault(const std::string& path);

}  // namespace mp

// The file layer under every data file of the door. Files are read through the safe opener
// (store/safe_file.h), replaced atomically (a temporary file of the door's own beside the old
// one, flushed, then renamed over it), appended in one write, and guarded by locks that die with
// their process (flock on a lock file beside the data file), so several nodes can share one data
// directory. Every failure throws the RunError of its errno.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "store/lock_wait.h"
#include "store/safe_file.h"

namespace mp {

// The whole content of a plain file (ReadPlainFile); nullopt when it does not exist. A refused
// name, more than cap bytes or another failure throws.
std::optional<std::string> ReadFileIfExists(const std::string& path, size_t cap = kDataFileCap);

// The whole content of a plain file; a missing one throws as well.
std::string ReadWholeFile(const std::string& path, size_t cap = kDataFileCap);

// Replaces the file's content: writes path + a temporary suffix (created anew, so no name
// planted there is written through, with no write for the group or others), fsyncs it, gives it
// the mode of the file it replaces (0644 less the umask for a new one; `mode` when given,
// whatever the old file's) and renames it over path. On failure the old file is left whole and
// the temporary file is removed.
void ReplaceFileAtomically(const std::string& path, const std::string& content,
                           std::optional<mode_t> mode = std::nullopt);

// Removes the temporary files path + tag + a process id that nodes which died in the middle of a
// save left behind (their process no longer exists); a live node's is never touched.
void RemoveStaleTemporaries(const std::string& path, const std::string& tag);

// The door's own temporary file at tmp, created anew (write only, with mode less the umask):
// whatever another user left at the name (a link to a file of the door's user, say) is removed,
// never written through. A failure throws.
int CreateTemporary(const std::string& tmp, mode_t mode = 0600);

// The mode of a file that is the door's user's alone: 0600, or 0660 when the data directory is
// group-writable (nodes of several users that share a group).
mode_t PrivateFileMode(const std::string& path);

// Appends content in one write to a plain file (created when missing, mode 0644 less the umask),
// then fdatasyncs it.
void AppendToFile(const std::string& path, const std::string& content);

// Writes all of content to an open descriptor of the data file at path (the fault seam below
// applies); a failure throws.
void WriteAllTo(int fd, const std::string& path, std::string_view content);

// Creates a directory (mode 0755 less the umask); false when the name exists already. Another
// failure throws.
bool MakeDirectory(const std::string& path);

// Moves a data file to another name on the same file system (rename); a failure throws.
void MoveFile(const std::string& from, const std::string& to);

// Creates or empties a plain file and returns its descriptor, open for appending (a scratch file
// written line by line); a failure throws.
int StartScratchFile(const std::string& path);

// Closes a descriptor the file layer handed out.
void CloseFile(int fd);

// True when the name exists (as DOS get-attributes succeeds on it).
bool PathExists(const std::string& path);

// Makes the folder (one level, for the door's user only to write) unless it is there already; a
// failure throws (path not found, or permission denied).
void MakeFolder(const std::string& path);

// How long a node waits for another to let go of a data file before the wait counts as failed.
constexpr int kLockWaitMs = 10000;

enum class LockTake { kWait, kTry, kShared };

// An exclusive lock on a data file, held until destroyed; the lock is an flock on path + ".LCK",
// so a node that dies releases it. The lock file is the door's user's alone (mode 0600; 0660 when
// the data directory is group-writable, for nodes that share a group), so no other local user can
// open it to hold the lock. A lock another node holds is waited for by the handed waiter
// (store/lock_wait.h): a wait longer than kLockWaitMs throws RunError (permission denied, as for a
// file locked by another program); a wait the visit's end cut short throws HangupDuringWait.
//
// A lock file found with a wrong owner (neither the door's user nor the data directory's owner)
// or a wrong mode is not narrowed in place, which would leave a descriptor someone opened before
// holding it: a new lock file takes its name (a new inode), after a short wait for the old one's
// holder. A lock taken is checked to be the one the name stands for, so a node that waited on a
// replaced file tries again on the new one.
class FileLock {
 public:
  // existingOnly: a reader outside any visit (--scores) locks only where a lock file exists, and
  // never creates or replaces one; without one it reads unlocked (held() is false).
  // atHangup: kKeepsWaiting for the caller's balance at the end of a visit, whose wait a hang-up
  // does not cut short (it goes on to its deadline).
  // take: kWait waits for the lock as above; kTry only tries it (held() is false when another
  // holds it); kShared waits for an exclusive holder to let go and shares the lock with the others
  // that wait so, all let in at once.
  explicit FileLock(const std::string& path, bool existingOnly = false,
                    LockAtHangup atHangup = LockAtHangup::kEndsTheWait,
                    LockTake take = LockTake::kWait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Whether the name still stands for the file that was opened (`opened` being its fstat, or the
// descriptor's): a file renamed or removed meanwhile, or another put at its name, is not.
bool StillNamed(const std::string& name, const struct stat& opened);
bool StillNamed(const std::string& name, int fd);

// An flock on an open file's own descriptor, exclusive or shared beside other sharers, waited for
// as FileLock waits (and failing as it fails); it goes with the descriptor.
void LockDescriptor(int fd, LockShare share, LockAtHangup atHangup);

// Test seam: MOONPURSE_LOCK_WAIT_SECONDS shortens (or lengthens) kLockWaitMs.
int LockWaitMs();

// Test seam: MOONPURSE_FAULT="ENOSPC:SCORES.DAT" makes writes to files whose name ends in
// SCORES.DAT fail with that errno (ENOSPC, EACCES, EIO).
int ArmedWriteFault(const std::string& path);

}  // namespace mp

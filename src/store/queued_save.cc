// Entries are named after the data file, the moment they were made (nanoseconds of the real
// clock, so nodes on several machines sharing a directory order alike) and the node's process:
// SCORES.DAT.q00001766700000123456789.4242. Sorted by name, they are in the order they were made.
#include "store/queued_save.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/run_error.h"
#include "store/data_dir.h"
#include "store/data_file.h"

namespace mp {

namespace {

constexpr size_t kEntryCap = 64 << 10;  // an entry is one player's line or two
constexpr size_t kStampDigits = 20;

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string NewEntryName(const std::string& path) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%020lld",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  return path + ".q" + stamp + "." + std::to_string(::getpid());
}

// The name of one of the data file's entries (base + ".q" + stamp + "." + process).
bool IsEntryName(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() + kStampDigits + 1 || name.substr(0, prefix.size()) != prefix)
    return false;
  std::string_view rest = name.substr(prefix.size());
  return AllDigits(rest.substr(0, kStampDigits)) && rest[kStampDigits] == '.' &&
         AllDigits(rest.substr(kStampDigits + 1)) && rest.size() - kStampDigits - 1 <= 9;
}

int Unlink(const std::string& name) {
  const AtPath at = At(name);
  return ::unlinkat(at.dir, at.name.c_str(), 0);
}

// The data file's waiting entries, oldest first.
std::vector<std::string> WaitingEntries(const std::string& path) {
  const std::string dir = DirOf(path);
  const std::string prefix = BaseOf(path) + ".q";
  std::vector<std::string> names;
  for (const std::string& name : NamesBeside(path))
    if (IsEntryName(name, prefix)) names.push_back(dir + name);
  std::sort(names.begin(), names.end());
  return names;
}

// The entries' contents, and the names of those read; one gone meanwhile (applied by a holder
// that has since let go) or refused by the opener is left out.
std::vector<std::string> ReadEntries(const std::vector<std::string>& names,
                                     std::vector<std::string>& read) {
  std::vector<std::string> contents;
  for (const std::string& name : names) {
    std::string content;
    if (TryReadPlainFile(name, kEntryCap, content) != 0) continue;
    contents.push_back(std::move(content));
    read.push_back(name);
  }
  return contents;
}

// Flushes the directory, so that the rename of the data file survives a crash before the
// entries it holds are removed.
void SyncDirectory(const std::string& path) {
  if (!SyncDirectoryOf(path)) FailFromErrno();
}

constexpr int kTurns = 64;  // rounds of watching before a node simply waits for the lock

// Commits under the data file's lock, the entry at name among the others; a failure throws.
void CommitHolding(const std::string& path, const std::string& name, const ApplyEntries& apply) {
  // Gone: a holder applied it while this node waited, and the file holding it is durable.
  if (!PathExists(name)) return;
  CommitWaitingEntries(path, apply);
  if (PathExists(name)) Fail(kErrDeviceIo);
}

// Sees the entry at name committed. A node that finds the data file's lock free commits at once.
// While another holds it, one waiting node takes the next turn (a second lock beside it) and
// waits for the data lock to commit every entry then waiting; the other nodes wait on the turn,
// shared, and are let in all at once when it is over, each finding its entry applied. So nodes
// quitting together are never handed the lock one after another, each waking in turn only to
// find that there is nothing left to do.
void WaitForCommit(const std::string& path, const std::string& name, const ApplyEntries& apply,
                   LockAtHangup atHangup) {
  const std::string turnPath = path + ".TURN";
  for (int round = 0; round < kTurns; ++round) {
    {
      FileLock data(path, false, atHangup, LockTake::kTry);
      if (data.held()) return CommitHolding(path, name, apply);
    }
    {
      FileLock turn(turnPath, false, atHangup, LockTake::kTry);
      if (turn.held()) {
        FileLock data(path, false, atHangup);
        return CommitHolding(path, name, apply);  // the data lock goes, then the turn
      }
    }
    { FileLock watch(turnPath, false, atHangup, LockTake::kShared); }
    if (!PathExists(name)) return;
  }
  FileLock data(path, false, atHangup);
  CommitHolding(path, name, apply);
}

}  // namespace

std::string CommitWaitingEntries(const std::string& path, const ApplyEntries& apply) {
  std::string current = ReadFileIfExists(path).value_or("");
  const std::vector<std::string> names = WaitingEntries(path);
  if (names.empty()) return current;
  std::vector<std::string> applied;
  const std::vector<std::string> entries = ReadEntries(names, applied);
  if (entries.empty()) return current;
  std::string next = apply(std::move(current), entries);
  RemoveStaleTemporaries(path, ".qtmp");
  ReplaceFileAtomically(path, next);
  SyncDirectory(path);
  for (const std::string& name : applied) Unlink(name);
  return next;
}

std::optional<std::string> ReadWithWaitingEntries(const std::string& path,
                                                  const ApplyEntries& apply) {
  std::optional<std::string> current = ReadFileIfExists(path);
  const std::vector<std::string> names = WaitingEntries(path);
  if (names.empty()) return current;
  std::vector<std::string> read;
  const std::vector<std::string> entries = ReadEntries(names, read);
  if (entries.empty()) return current;
  return apply(current.value_or(""), entries);
}

void SaveQueued(const std::string& path, const std::string& entry, const ApplyEntries& apply,
                LockAtHangup atHangup) {
  const std::string tmp = path + ".qtmp" + std::to_string(::getpid());
  int fd = CreateTemporary(tmp);
  try {
    WriteAllTo(fd, path, entry);
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) FailFromErrno();
  } catch (...) {
    if (fd >= 0) ::close(fd);
    Unlink(tmp);
    throw;
  }
  const std::string name = NewEntryName(path);
  const AtPath from = At(tmp), to = At(name);
  if (::renameat(from.dir, from.name.c_str(), to.dir, to.name.c_str()) != 0) {
    const int e = errno;
    Unlink(tmp);
    errno = e;
    FailFromErrno();
  }
  try {
    WaitForCommit(path, name, apply, atHangup);
  } catch (...) {
    // A save that failed is not made later by another node's commit; one already applied stands.
    if (Unlink(name) == 0 || errno != ENOENT) throw;
  }
}

}  // namespace mp

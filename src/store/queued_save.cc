// The queue is appended to with O_APPEND in one write per record, under a shared flock on the
// queue's own descriptor, and only while the name stands for that file. The holder of the data
// file's lock takes the flock exclusive to read the queue and rename it aside (path + ".TAKEN"),
// so no record is appended to a queue already read, and nodes quitting during the commit start a
// new queue instead of waiting. A node's queue descriptor stays open until its save is over: once
// the file it appended to has no name left, a holder has applied its record durably.
#include "store/queued_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <set>

#include "common/run_error.h"
#include "store/data_dir.h"
#include "store/data_file.h"

namespace mp {

namespace {

constexpr size_t kEntryCap = 64 << 10;  // an entry is one player's line or two
constexpr std::string_view kHead = "\x01QUEUED ";
constexpr std::string_view kTail = "\x01END ";
constexpr std::string_view kWithdrawn = "\x01WITHDRAWN ";

std::string QueueOf(const std::string& path) { return path + ".QUEUE"; }
std::string TakenOf(const std::string& path) { return path + ".TAKEN"; }

bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 20 &&
         s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsTag(std::string_view tag) {
  const size_t dot = tag.find('.');
  return dot != std::string_view::npos && AllDigits(tag.substr(0, dot)) &&
         AllDigits(tag.substr(dot + 1));
}

std::string NewTag() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%020lld",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  return std::string(stamp) + "." + std::to_string(::getpid());
}

int64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The queue as it is named now, open for appending and locked shared, so that no holder reads it
// until the record is written; made when missing. A node that waited on a commit finds the queue
// it opened replaced and opens the new one; many commits one after another are waited through
// for as long as one lock wait lasts.
int OpenQueueToAppend(const std::string& queue, LockAtHangup atHangup) {
  const int64_t deadline = MonotonicMs() + LockWaitMs();
  for (;;) {
    struct stat opened;
    int fd = OpenPlainFile(queue, O_WRONLY | O_APPEND, 0, &opened);
    if (fd < 0 && errno == ENOENT)
      fd = OpenPlainFile(queue, O_WRONLY | O_APPEND | O_CREAT, PrivateFileMode(queue), &opened);
    if (fd < 0) FailFromErrno();
    try {
      LockDescriptor(fd, LockShare::kShared, atHangup);
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (StillNamed(queue, opened)) return fd;
    ::close(fd);  // a holder took it while this node waited: a new one is the queue
    if (MonotonicMs() > deadline) Fail(kErrPermissionDenied);
  }
}

// Flushes the directory, so that the rename of the data file survives a crash before the records
// it holds are removed.
void SyncDirectory(const std::string& path) {
  if (!SyncDirectoryOf(path)) FailFromErrno();
}

int Unlink(const std::string& name) {
  const AtPath at = At(name);
  return ::unlinkat(at.dir, at.name.c_str(), 0);
}

// Whether the queue file a node appended to has been removed: only a holder removes one, once
// the data file holding its records is durable.
bool Applied(int queueFd) {
  struct stat st;
  return ::fstat(queueFd, &st) == 0 && st.st_nlink == 0;
}

// The queue's records, moved aside under taken (a rename, with the queue locked exclusive so that
// no record is half written), so that nodes saving meanwhile append to a new queue while these
// are committed; nullopt when there is no queue or nothing in it.
std::optional<std::string> TakeQueue(const std::string& queue, const std::string& taken) {
  struct stat opened;
  const int fd = OpenPlainFile(queue, O_RDONLY, 0, &opened);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    FailFromErrno();
  }
  try {
    LockDescriptor(fd, LockShare::kExclusive, LockAtHangup::kKeepsWaiting);
    // The size at the open only sizes the buffer: records appended since are read as well.
    std::string bytes = ReadCapped(fd, kDataFileCap, opened.st_size);
    const AtPath from = At(queue), to = At(taken);
    const bool named = StillNamed(queue, opened);
    if (bytes.empty() || !named) {
      // An empty queue is one a node made and was stopped before its record was written: with
      // the queue locked exclusive no node is writing to it, so it holds nobody's record and
      // goes (a node that opened it meanwhile finds it gone and makes a new one).
      if (bytes.empty() && named) Unlink(queue);
      ::close(fd);
      return std::nullopt;
    }
    if (::renameat(from.dir, from.name.c_str(), to.dir, to.name.c_str()) != 0) FailFromErrno();
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

constexpr int kTurns = 64;  // rounds of watching before a node simply waits for the lock

// Commits under the data file's lock, the node's record among the others; a failure throws.
void CommitHolding(const std::string& path, int queueFd, const ApplyEntries& apply) {
  // Removed: a holder applied it while this node waited, and the file holding it is durable.
  if (Applied(queueFd)) return;
  CommitWaitingEntries(path, apply);
  if (!Applied(queueFd)) Fail(kErrDeviceIo);
}

// Sees the node's record committed. A node that finds the data file's lock free commits at once.
// While another holds it, one waiting node takes the next turn (a second lock beside it) and
// waits for the data lock to commit every record then waiting; the other nodes wait on the turn,
// shared, and are let in all at once when it is over, each finding its record applied. So nodes
// quitting together are never handed the lock one after another, each waking in turn only to
// find that there is nothing left to do.
void WaitForCommit(const std::string& path, int queueFd, const ApplyEntries& apply,
                   LockAtHangup atHangup) {
  const std::string turnPath = path + ".TURN";
  for (int round = 0; round < kTurns; ++round) {
    {
      FileLock data(path, false, atHangup, LockTake::kTry);
      if (data.held()) return CommitHolding(path, queueFd, apply);
    }
    {
      FileLock turn(turnPath, false, atHangup, LockTake::kTry);
      if (turn.held()) {
        FileLock data(path, false, atHangup);
        return CommitHolding(path, queueFd, apply);  // the data lock goes, then the turn
      }
    }
    { FileLock watch(turnPath, false, atHangup, LockTake::kShared); }
    if (Applied(queueFd)) return;
  }
  FileLock data(path, false, atHangup);
  CommitHolding(path, queueFd, apply);
}

// A save that failed is not made later by another node's commit; one already applied stands.
void Withdraw(const std::string& queue, int fd, const std::string& tag) {
  try {
    LockDescriptor(fd, LockShare::kShared, LockAtHangup::kKeepsWaiting);
    if (StillNamed(queue, fd)) WriteAllTo(fd, queue, WithdrawalRecord(tag));
  } catch (...) {
  }
}

}  // namespace

std::string QueueRecord(std::string_view tag, std::string_view entry) {
  std::string out(kHead);
  out.append(tag);
  out += ' ';
  out += std::to_string(entry.size());
  out += '\n';
  out.append(entry);
  out.append(kTail);
  out.append(tag);
  out += '\n';
  return out;
}

std::string WithdrawalRecord(std::string_view tag) {
  std::string out(kWithdrawn);
  out.append(tag);
  out += '\n';
  return out;
}

std::vector<std::string> QueuedEntries(std::string_view queue) {
  struct Record {
    std::string_view tag, entry;
  };
  std::vector<Record> records;
  std::set<std::string_view> withdrawn;
  // Every record starts with a mark of its own; one that is not whole is passed over, and the
  // search goes on just after its mark.
  for (size_t at = queue.find('\x01'); at != std::string_view::npos;
       at = queue.find('\x01', at + 1)) {
    const std::string_view rest = queue.substr(at);
    const size_t line = rest.find('\n');
    if (line == std::string_view::npos) break;
    if (rest.substr(0, kWithdrawn.size()) == kWithdrawn) {
      const std::string_view tag = rest.substr(kWithdrawn.size(), line - kWithdrawn.size());
      if (IsTag(tag)) withdrawn.insert(tag);
      continue;
    }
    if (rest.substr(0, kHead.size()) != kHead) continue;
    const std::string_view head = rest.substr(kHead.size(), line - kHead.size());
    const size_t space = head.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view tag = head.substr(0, space), length = head.substr(space + 1);
    if (!IsTag(tag) || !AllDigits(length) || length.size() > 6) continue;
    const size_t size = std::stoul(std::string(length));
    if (size > kEntryCap) continue;
    const size_t body = line + 1;
    const std::string tail = std::string(kTail) + std::string(tag) + "\n";
    if (rest.size() < body + size + tail.size() || rest.substr(body + size, tail.size()) != tail)
      continue;
    records.push_back({tag, rest.substr(body, size)});
    at += body + size + tail.size() - 1;
  }
  std::vector<std::string> entries;
  for (const Record& r : records)
    if (!withdrawn.count(r.tag)) entries.emplace_back(r.entry);
  return entries;
}

namespace {

// Commits the waiting entries, and `own` (when given) with the last of them: the queue's, or on
// its own when nothing waits.
std::string CommitEntries(const std::string& path, const ApplyEntries& apply,
                          const std::string* own) {
  // What the file holds now (none when there is no file yet): a commit whose entries change none of
  // it, such as the balance of a caller who played no round, leaves the file as it stands.
  std::optional<std::string> stored = ReadFileIfExists(path);
  std::string current = stored.value_or("");
  const std::string queue = QueueOf(path), taken = TakenOf(path);
  for (;;) {
    // Records a holder took and died with before removing them come first: they are older than
    // the queue's, and may be in the file already.
    std::optional<std::string> bytes = ReadFileIfExists(taken);
    const bool left = bytes.has_value();
    if (!left) bytes = TakeQueue(queue, taken);
    std::vector<std::string> entries;
    if (bytes) entries = QueuedEntries(*bytes);
    if (!left && own) entries.push_back(*own);
    if (!entries.empty()) {
      current =
          apply(std::move(current), entries, left ? EntriesAre::kMaybeApplied : EntriesAre::kNew);
      if (current != stored) {
        ReplaceFileAtomically(path, current);
        stored = current;
      } else {
        RemoveStaleTemporaries(path, ".tmp");  // what a replacement would have cleared
      }
      // Flushed either way: the bytes found may be those of a holder killed between its rename and
      // its flush of the directory.
      SyncDirectory(path);
    }
    // Removed only now, and so told to the nodes waiting on them; the next commit's flush of the
    // directory makes the removal durable (until then a crash brings the records back).
    if (bytes && Unlink(taken) != 0 && errno != ENOENT) FailFromErrno();
    if (!left) return current;
  }
}

}  // namespace

std::string CommitWaitingEntries(const std::string& path, const ApplyEntries& apply) {
  return CommitEntries(path, apply, nullptr);
}

std::optional<std::string> ReadWithWaitingEntries(const std::string& path,
                                                  const ApplyEntries& apply) {
  std::optional<std::string> current = ReadFileIfExists(path);
  // The records taken aside may be in the file already (read after the holder's replacement and
  // before its removal of them); those still in the queue are not.
  const std::vector<std::string> taken =
      QueuedEntries(ReadFileIfExists(TakenOf(path)).value_or(""));
  const std::vector<std::string> queued =
      QueuedEntries(ReadFileIfExists(QueueOf(path)).value_or(""));
  if (taken.empty() && queued.empty()) return current;
  std::string content = current.value_or("");
  if (!taken.empty()) content = apply(std::move(content), taken, EntriesAre::kMaybeApplied);
  if (!queued.empty()) content = apply(std::move(content), queued, EntriesAre::kNew);
  return content;
}

void SaveQueued(const std::string& path, const std::string& entry, const ApplyEntries& apply,
                LockAtHangup atHangup) {
  if (entry.size() > kEntryCap) Fail(kErrOverflow);
  {
    // A node that finds the data file's lock free commits at once, its entry with the waiting
    // ones: it makes no record of its own (no queue file to create, take aside and remove). Killed
    // before the commit, it leaves the data file as it was, as one killed before its record was
    // written would.
    FileLock data(path, false, atHangup, LockTake::kTry);
    if (data.held()) {
      CommitEntries(path, apply, &entry);
      return;
    }
  }
  const std::string queue = QueueOf(path);
  const std::string tag = NewTag();
  const int fd = OpenQueueToAppend(queue, atHangup);
  try {
    WriteAllTo(fd, path, QueueRecord(tag, entry));  // a write cut short leaves a torn record
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::flock(fd, LOCK_UN);
  try {
    WaitForCommit(path, fd, apply, atHangup);
  } catch (...) {
    Withdraw(queue, fd, tag);
    ::close(fd);
    throw;
  }
  ::close(fd);
}

}  // namespace mp

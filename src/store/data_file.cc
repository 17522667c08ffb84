// The file layer: whole reads, atomic replacement, appends and locks.
#include "store/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/run_error.h"
#include "store/data_dir.h"
#include "store/lock_wait.h"

namespace mp {

namespace {

// Whether a process runs, from its directory under /proc; true when /proc cannot tell (not
// mounted), so that a live node's file is never taken for a dead one's.
bool ProcessExists(pid_t pid) {
  struct stat st;
  if (::stat("/proc/self", &st) != 0) return true;
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0 || errno != ENOENT;
}

// RemoveStaleTemporaries for the process `self`. The directory is read with readdir: a save reads
// it twice (one replacement each for the day's visits and the scores), and most of its names are
// passed over at their first bytes.
void RemoveStaleTemporariesOf(const std::string& path, const std::string& tag, pid_t self) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + tag;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    pid_t pid = 0;
    for (char c : digits) pid = pid * 10 + (c - '0');
    if (pid > 0 && pid != self && !ProcessExists(pid))
      ::unlink((slash == std::string::npos ? std::string(name) : dir + std::string(name)).c_str());
  }
  ::closedir(d);
}

}  // namespace

void RemoveStaleTemporaries(const std::string& path, const std::string& tag) {
  RemoveStaleTemporariesOf(path, tag, ::getpid());
}

namespace {

// The mode a replacement keeps: the old file's; nullopt when there is none.
std::optional<mode_t> OldMode(const std::string& path) {
  struct stat st;
  const AtPath at = At(path);
  if (::fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
    return st.st_mode & 07777;
  return std::nullopt;
}

}  // namespace

int CreateTemporary(const std::string& tmp, mode_t mode) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const AtPath at = At(tmp);
    int fd = ::openat(at.dir, at.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) FailFromErrno();
    if (::unlinkat(at.dir, at.name.c_str(), 0) != 0 && errno != ENOENT) FailFromErrno();
  }
  errno = EEXIST;
  FailFromErrno();
}

mode_t PrivateFileMode(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat st;
  const AtPath at = At(path);
  const int found = at.dir != AT_FDCWD ? ::fstat(at.dir, &st) : ::stat(dir.c_str(), &st);
  if (found == 0 && (st.st_mode & S_IWGRP)) return 0660;
  return 0600;
}

namespace {

// flock blocks without a time-out of its own: the handed waiter does the waiting.
// kTimedOut at once for a lock that is only tried (waitMs 0) and taken.
LockWaitEnd WaitForLock(int fd, int waitMs, LockAtHangup atHangup = LockAtHangup::kEndsTheWait,
                        LockShare share = LockShare::kExclusive) {
  const int how = share == LockShare::kShared ? LOCK_SH : LOCK_EX;
  if (::flock(fd, how | LOCK_NB) == 0) return LockWaitEnd::kLocked;
  if (errno != EWOULDBLOCK) return LockWaitEnd::kFailed;
  if (waitMs == 0) return LockWaitEnd::kTimedOut;
  if (LockWaiter* waiter = HandedLockWaiter())
    return waiter->WaitForLock(fd, waitMs, atHangup, share);
  while (::flock(fd, how) != 0) {
    if (errno != EINTR) return LockWaitEnd::kFailed;
  }
  return LockWaitEnd::kLocked;
}

}  // namespace

void WriteAllTo(int fd, const std::string& path, std::string_view content) {
  int fault = ArmedWriteFault(path);
  if (fault) {
    errno = fault;
    FailFromErrno();
  }
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailFromErrno();
    }
    done += static_cast<size_t>(n);
  }
}

int ArmedWriteFault(const std::string& path) {
  const char* fault = std::getenv("MOONPURSE_FAULT");
  if (!fault) return 0;
  std::string s(fault);
  size_t colon = s.find(':');
  if (colon == std::string::npos) return 0;
  std::string err = s.substr(0, colon), name = s.substr(colon + 1);
  if (name.empty() || path.size() < name.size() ||
      path.compare(path.size() - name.size(), name.size(), name) != 0)
    return 0;
  if (err == "ENOSPC") return ENOSPC;
  if (err == "EACCES") return EACCES;
  if (err == "EIO") return EIO;
  return 0;
}

std::optional<std::string> ReadFileIfExists(const std::string& path, size_t cap) {
  return ReadPlainFile(path, cap);
}

std::string ReadWholeFile(const std::string& path, size_t cap) {
  auto content = ReadFileIfExists(path, cap);
  if (!content) Fail(kErrFileNotFound);
  return std::move(*content);
}

void ReplaceFileAtomically(const std::string& path, const std::string& content,
                           std::optional<mode_t> mode) {
  const pid_t self = ::getpid();
  RemoveStaleTemporariesOf(path, ".tmp", self);
  std::string tmp = path + ".tmp" + std::to_string(self);
  // The temporary file is created with the mode it is to keep, less any write for the group or
  // others until its content is whole: mostly that is all of it, and no fchmod is needed after. A
  // new file is created 0644, which the kernel takes the umask off (the sysop's choice for new
  // files).
  const std::optional<mode_t> keep = mode ? mode : OldMode(path);
  int fd = CreateTemporary(tmp, keep ? *keep & 0755 : 0644);
  try {
    WriteAllTo(fd, path, content);
    if (::fsync(fd) != 0) FailFromErrno();
    if (keep) {
      struct stat st;
      if (::fstat(fd, &st) != 0) FailFromErrno();
      if ((st.st_mode & 07777) != *keep && ::fchmod(fd, *keep) != 0) FailFromErrno();
    }
    if (::close(fd) != 0) {
      fd = -1;
      FailFromErrno();
    }
    fd = -1;
    const AtPath from = At(tmp), to = At(path);
    if (::renameat(from.dir, from.name.c_str(), to.dir, to.name.c_str()) != 0) FailFromErrno();
  } catch (...) {
    if (fd >= 0) ::close(fd);
    const AtPath gone = At(tmp);
    ::unlinkat(gone.dir, gone.name.c_str(), 0);
    throw;
  }
}

void AppendToFile(const std::string& path, const std::string& content) {
  // A new file's mode is 0644 less the umask, which the kernel takes off the creating open's.
  int fd = OpenPlainFile(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) FailFromErrno();
  try {
    WriteAllTo(fd, path, content);
    // The appended bytes and the size that reaches them; the times need no flush of their own.
    ::fdatasync(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

bool MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  if (errno == EEXIST) return false;
  FailFromErrno();
}

void MoveFile(const std::string& from, const std::string& to) {
  const AtPath a = At(from), b = At(to);
  if (::renameat(a.dir, a.name.c_str(), b.dir, b.name.c_str()) != 0) FailFromErrno();
}

int StartScratchFile(const std::string& path) {
  // Only a plain file with no other name is written, so nothing but the scratch file is touched.
  int fd = OpenPlainFile(path, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) FailFromErrno();
  if (::ftruncate(fd, 0) != 0) FailClosing(fd);
  return fd;
}

void CloseFile(int fd) { ::close(fd); }

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  const AtPath at = At(path);
  return ::fstatat(at.dir, at.name.c_str(), &st, 0) == 0;
}

void MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  }
  throw RunError(errno == EACCES || errno == EPERM || errno == EROFS ? kErrPermissionDenied
                                                                     : kErrPathAccess);
}

int LockWaitMs() {
  if (const char* s = std::getenv("MOONPURSE_LOCK_WAIT_SECONDS")) {
    double seconds = std::atof(s);
    if (seconds > 0 && seconds < 3600) return static_cast<int>(seconds * 1000);
  }
  return kLockWaitMs;
}

namespace {

constexpr int kOldHolderWaitMs = 1000;  // how long the holder of a wrong lock file gets to let go

// The lock file's owner and mode are the door's: its user's (or the data directory's owner's, for
// a door run by root for that user) with the mode the door gives it.
bool ProperLockFile(const struct stat& st, const std::string& dir, mode_t mode) {
  if ((st.st_mode & 07777) != mode) return false;
  if (st.st_uid == ::geteuid()) return true;
  struct stat d;
  return ::stat(dir.c_str(), &d) == 0 && d.st_uid == st.st_uid;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// A new lock file, locked, put in the place of the one at name; -1 with errno on failure.
int ReplaceLockFile(const std::string& name, mode_t mode) {
  const std::string fresh = name + ".new" + std::to_string(::getpid());
  const AtPath at = At(fresh), to = At(name);
  ::unlinkat(at.dir, at.name.c_str(), 0);
  int fd = ::openat(at.dir, at.name.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (::fchmod(fd, mode) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::renameat(at.dir, at.name.c_str(), to.dir, to.name.c_str()) != 0) {
    CloseKeepingErrno(fd);
    ::unlinkat(at.dir, at.name.c_str(), 0);
    return -1;
  }
  return fd;
}

}  // namespace

bool StillNamed(const std::string& name, const struct stat& opened) {
  struct stat b;
  const AtPath at = At(name);
  return ::fstatat(at.dir, at.name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, b);
}

bool StillNamed(const std::string& name, int fd) {
  struct stat a;
  return ::fstat(fd, &a) == 0 && StillNamed(name, a);
}

FileLock::FileLock(const std::string& path, bool existingOnly, LockAtHangup atHangup,
                   LockTake take) {
  const std::string lock = path + ".LCK";
  const mode_t mode = PrivateFileMode(path);
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  for (int round = 0;; ++round) {
    // Never through a link, whoever owns it, and never waiting on a FIFO. A new lock file gets its
    // mode whatever the umask.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const AtPath at = At(lock);
    // The lock file that is there is opened as it is: a creating open would hold the directory
    // against every other node's for a moment, and many nodes lock at once.
    fd_ = ::openat(at.dir, at.name.c_str(), flags | (existingOnly ? O_RDONLY : O_RDWR));
    if (fd_ < 0 && existingOnly && (errno == ENOENT || errno == EACCES)) return;  // read unlocked
    bool made = false;
    if (fd_ < 0 && errno == ENOENT) {
      fd_ = ::openat(at.dir, at.name.c_str(), flags | O_RDWR | O_CREAT | O_EXCL, mode);
      made = fd_ >= 0;
      if (!made && errno == EEXIST && round < 3) continue;  // another node made it meanwhile
    }
    if (fd_ < 0) FailFromErrno();
    struct stat st;
    if (::fstat(fd_, &st) != 0) FailClosing(fd_);
    // A lock file just made has its mode less the umask: given the rest only when the umask took
    // some.
    if (made && (st.st_mode & 07777) != mode && ::fchmod(fd_, mode) == 0)
      st.st_mode = (st.st_mode & ~07777) | mode;
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
      FailClosing(fd_);
    }
    if (!existingOnly && !ProperLockFile(st, dir, mode) && round < 3) {
      WaitForLock(fd_, kOldHolderWaitMs);
      if (!StillNamed(lock, st)) {
        ::close(fd_);
        continue;  // another node replaced it meanwhile
      }
      const int fresh = ReplaceLockFile(lock, mode);
      if (fresh < 0) FailClosing(fd_);
      ::close(fd_);
      fd_ = fresh;
      if (StillNamed(lock, fd_)) return;
      ::close(fd_);
      continue;
    }
    const LockShare share = take == LockTake::kShared ? LockShare::kShared : LockShare::kExclusive;
    LockWaitEnd outcome =
        WaitForLock(fd_, take == LockTake::kTry ? 0 : LockWaitMs(), atHangup, share);
    if (outcome == LockWaitEnd::kLocked) {
      if (existingOnly || StillNamed(lock, st) || round >= 3) return;
      ::close(fd_);
      continue;  // the file waited on was replaced: the lock is the new one's
    }
    CloseKeepingErrno(fd_);
    fd_ = -1;
    if (take == LockTake::kTry && outcome == LockWaitEnd::kTimedOut) return;  // another holds it
    if (outcome == LockWaitEnd::kHungUp) throw HangupDuringWait{};
    if (outcome == LockWaitEnd::kTimedOut) Fail(kErrPermissionDenied);
    FailFromErrno();
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void LockDescriptor(int fd, LockShare share, LockAtHangup atHangup) {
  switch (WaitForLock(fd, LockWaitMs(), atHangup, share)) {
    case LockWaitEnd::kLocked: return;
    case LockWaitEnd::kHungUp: throw HangupDuringWait{};
    case LockWaitEnd::kTimedOut: Fail(kErrPermissionDenied);
    case LockWaitEnd::kFailed: break;
  }
  FailFromErrno();
}

}  // namespace mp

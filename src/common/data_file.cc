// The file layer: whole reads, atomic replacement, appends and locks.
#include "common/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/run_error.h"

namespace mp {

namespace {

// Removes the temporary files of this data file left by nodes that died in the middle of a save
// (their process no longer exists); a live node's temporary file is never touched.
void RemoveStaleTemporaries(const std::string& path) {
  size_t slash = path.rfind('/');
  // The directory keeps its slash, so a name can be appended directly: "data/SCORES.DAT" gives
  // "data/" and the prefix "SCORES.DAT.tmp".
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
  DIR* d = ::opendir(dir.c_str());
  // Cleaning up is optional: a directory that cannot be listed does not stop the save.
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    // At most nine digits, so the number fits a pid_t and stol cannot overflow.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and only tests for the process. Just ESRCH means it is gone; EPERM
    // means it lives under another user, and its file stays.
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
      ::unlink((slash == std::string::npos ? name : dir + name).c_str());
  }
  ::closedir(d);
}

}  // namespace

void WriteAllTo(int fd, const std::string& path, std::string_view content) {
  // The path is the data file's, even when fd is its temporary file, so a fault armed for
  // SCORES.DAT also hits its replacement.
  int fault = ArmedWriteFault(path);
  if (fault) {
    errno = fault;
    FailFromErrno();
  }
  size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped.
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
  const char* spec = std::getenv("MOONPURSE_FAULT");
  if (!spec) return 0;
  std::string s(spec);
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

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    FailFromErrno();
  }
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, which FailFromErrno needs as read left it.
      int e = errno;
      ::close(fd);
      errno = e;
      FailFromErrno();
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string ReadWholeFile(const std::string& path) {
  auto content = ReadFileIfExists(path);
  if (!content) Fail(kErrFileNotFound);
  return *content;
}

void ReplaceFileAtomically(const std::string& path, const std::string& content) {
  RemoveStaleTemporaries(path);
  // The process id keeps nodes from sharing a temporary file, and RemoveStaleTemporaries reads it
  // back to see whether the owner still runs.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) FailFromErrno();
  try {
    WriteAllTo(fd, path, content);
    // Flushed before the rename, so that path does not come to name content that a crash could
    // still lose.
    if (::fsync(fd) != 0) FailFromErrno();
    if (::close(fd) != 0) {
      // The handler below must not close the descriptor again, as its number may be in use for
      // another file by then.
      fd = -1;
      FailFromErrno();
    }
    fd = -1;
    if (::rename(tmp.c_str(), path.c_str()) != 0) FailFromErrno();
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
}

void AppendToFile(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) FailFromErrno();
  try {
    WriteAllTo(fd, path, content);
    ::fsync(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

FileLock::FileLock(const std::string& path) {
  // The lock needs a file of its own: a rename puts a new file at path, and an flock on the old
  // one would no longer keep out nodes opening the new one.
  std::string lock = path + ".LCK";
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) FailFromErrno();
  // Waits without a time limit; a signal that interrupts the wait only starts it again.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int e = errno;
      ::close(fd_);
      errno = e;
      FailFromErrno();
    }
  }
}

FileLock::~FileLock() {
  // Closing the descriptor releases the flock; the lock file itself stays for the next holder.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace mp

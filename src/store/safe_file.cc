// The door's one way of opening and reading a file by name.
#include "store/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/run_error.h"
#include "store/data_dir.h"

namespace mp {

namespace {

bool SameLink(const struct stat& a, const struct stat& b) {
  return S_ISLNK(b.st_mode) && a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_uid == b.st_uid;
}

// Whether a link may be followed: it belongs to the door's user or to its directory's owner.
bool TrustedLink(const std::string& path, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat d;
  const AtPath at = At(path);
  if (at.dir != AT_FDCWD) return ::fstat(at.dir, &d) == 0 && d.st_uid == link.st_uid;
  return ::stat(dir.c_str(), &d) == 0 && d.st_uid == link.st_uid;
}

// Why an open descriptor is not a plain file with one name; 0 when it is one. st gets its fstat.
int RefusalOf(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return ENXIO;
  if (st.st_nlink > 1) return EMLINK;
  return 0;
}

// Opens a name the open without following refused (ELOOP): through the link when it may be
// followed; -1 with errno (ELOOP for a link that may not be, or one swapped while opening).
int OpenThroughLink(const std::string& path, const AtPath& at, int flags, mode_t createMode) {
  struct stat link;
  if (::fstatat(at.dir, at.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  // The link was replaced by something else meanwhile: that is opened as any name is.
  if (!S_ISLNK(link.st_mode))
    return ::openat(at.dir, at.name.c_str(), flags | O_NOFOLLOW, createMode);
  if (!TrustedLink(path, link)) {
    errno = ELOOP;
    return -1;
  }
  int fd = ::openat(at.dir, at.name.c_str(), flags, createMode);
  if (fd < 0) return -1;
  // The link that was checked must be the one that was followed.
  struct stat again;
  if (::fstatat(at.dir, at.name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
      !SameLink(link, again)) {
    ::close(fd);
    errno = ELOOP;
    return -1;
  }
  return fd;
}

// The reads of an open file, apart from its open: their buffer's stack pages are touched only
// when there is a file to read.
[[gnu::noinline]] int ReadAllOf(int fd, size_t cap, std::string& out) {
  for (;;) {
    char buf[8192];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (out.size() + static_cast<size_t>(n) > cap) return EFBIG;
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

void CloseKeepingErrno(int fd) {
  int e = errno;
  ::close(fd);
  errno = e;
}

void FailClosing(int fd) {
  CloseKeepingErrno(fd);
  FailFromErrno();
}

bool IsRefusal(int err) { return err == ELOOP || err == EISDIR || err == ENXIO || err == EMLINK; }

int OpenPlainFile(const std::string& path, int flags, mode_t createMode, struct stat* opened) {
  const AtPath at = At(path);
  const int always = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Nearly every name is a plain file: it is opened without following, and only a name the open
  // refuses as a link (ELOOP) is looked at to see whether the link may be followed.
  int fd = ::openat(at.dir, at.name.c_str(), flags | always | O_NOFOLLOW, createMode);
  if (fd < 0 && errno == ELOOP) fd = OpenThroughLink(path, at, flags | always, createMode);
  if (fd < 0) return -1;
  struct stat st;
  if (int refusal = RefusalOf(fd, st)) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  if (opened) *opened = st;
  return fd;
}

std::string ReadUpTo(int fd, size_t limit, std::optional<off_t> size) {
  std::string out;
  if (!size) {
    struct stat st;
    if (::fstat(fd, &st) == 0) size = st.st_size;
  }
  if (size && *size > 0) out.reserve(std::min(static_cast<size_t>(*size), limit));
  char buf[8192];
  while (out.size() < limit) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailFromErrno();
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

std::string ReadCapped(int fd, size_t cap, std::optional<off_t> size) {
  std::string out = ReadUpTo(fd, cap + 1, size);
  if (out.size() > cap) Fail(kErrOverflow);
  return out;
}

std::optional<std::string> ReadPlainFile(const std::string& path, size_t cap) {
  struct stat st;
  int fd = OpenPlainFile(path, O_RDONLY, 0, &st);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    FailFromErrno();
  }
  try {
    std::string content = ReadCapped(fd, cap, st.st_size);
    ::close(fd);
    return content;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

std::optional<std::string> ReadPlainFileUpTo(const std::string& path, size_t limit) {
  struct stat st;
  int fd = OpenPlainFile(path, O_RDONLY, 0, &st);
  if (fd < 0) {
    if (errno == ENOENT || IsRefusal(errno)) return std::nullopt;
    FailFromErrno();
  }
  try {
    std::string content = ReadUpTo(fd, limit, st.st_size);
    ::close(fd);
    return content;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

bool NameRefused(const std::string& path) {
  int fd = OpenPlainFile(path, O_RDONLY);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return IsRefusal(errno);
}

int TryReadPlainFile(const std::string& path, size_t cap, std::string& out) {
  int fd = OpenPlainFile(path, O_RDONLY);
  if (fd < 0) return errno;
  int err = ReadAllOf(fd, cap, out);
  ::close(fd);
  return err;
}

}  // namespace mp

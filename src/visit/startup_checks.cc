// Trying the door's directories with a file of its own before the visit.
#include "visit/startup_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/run_error.h"

namespace mp {

namespace {

[[noreturn]] void FailCheck(int err) {
  throw RunError(err == EACCES || err == EPERM || err == EROFS ? kErrPermissionDenied : kErrPathAccess);
}

}  // namespace

void CheckWritableDirectory(const std::string& dir) {
  const std::string name = dir + "moonpurse-check." + std::to_string(::getpid()) + ".tmp";
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {  // left by a process of the same number that died here
    ::unlink(name.c_str());
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) FailCheck(errno);
  ::close(fd);
  if (::unlink(name.c_str()) != 0) FailCheck(errno);
}

void CheckWritableDirectories(const std::string& dataPath) {
  CheckWritableDirectory(dataPath);
  // Most sysops start the door in its own directory: one try then answers for both.
  struct stat data, current;
  if (::stat(dataPath.empty() ? "." : dataPath.c_str(), &data) == 0 && ::stat(".", &current) == 0 &&
      data.st_dev == current.st_dev && data.st_ino == current.st_ino)
    return;
  CheckWritableDirectory("");
}

}  // namespace mp

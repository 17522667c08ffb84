// Asking whether the door's directories take its files, before the visit.
#include "visit/startup_checks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/run_error.h"
#include "store/host_paths.h"

namespace mp {

namespace {

// The sysop learns which directory and why on standard error as well: the error log may lie in
// the very directory that cannot be written, and a machine may have no system log.
[[noreturn]] void FailCheck(const std::string& dir, int err) {
  const int code =
      err == EACCES || err == EPERM || err == EROFS ? kErrPermissionDenied : kErrPathAccess;
  std::fprintf(stderr, "moonpurse: cannot write to %s: %s (error code %d)\n",
               dir.empty() ? "the current directory" : dir.c_str(), std::strerror(err), code);
  std::fflush(stderr);
  throw RunError(code);
}

}  // namespace

void CheckWritableDirectory(const std::string& dir) {
  if (int err = WritableDirectoryError(dir)) FailCheck(dir, err);
}

void CheckWritableDirectories(const std::string& dataPath) {
  // Most sysops start the door in its own directory: one try then answers for both.
  bool current = false;
  if (int err = WritableDirectoryError(dataPath, &current)) FailCheck(dataPath, err);
  if (current) return;
  CheckWritableDirectory("");
}

}  // namespace mp

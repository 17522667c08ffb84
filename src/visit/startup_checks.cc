// Asking whether the door's directories take its files, before the visit.
#include "visit/startup_checks.h"

#include <cerrno>

#include "common/run_error.h"
#include "store/host_paths.h"

namespace mp {

namespace {

[[noreturn]] void FailCheck(int err) {
  throw RunError(err == EACCES || err == EPERM || err == EROFS ? kErrPermissionDenied
                                                               : kErrPathAccess);
}

}  // namespace

void CheckWritableDirectory(const std::string& dir) {
  if (int err = WritableDirectoryError(dir)) FailCheck(err);
}

void CheckWritableDirectories(const std::string& dataPath) {
  CheckWritableDirectory(dataPath);
  // Most sysops start the door in its own directory: one try then answers for both.
  if (SameDirectory(dataPath, "")) return;
  CheckWritableDirectory("");
}

}  // namespace mp

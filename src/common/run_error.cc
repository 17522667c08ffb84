// Where system failures become the error codes of the log.
#include "common/run_error.h"

#include <cerrno>

namespace mp {

// Several errno values share one code, so the log tells the kind of failure but not the exact
// cause; whatever is not listed counts as a device I/O error.
int ErrorCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    case EMFILE:
    case ENFILE: return kErrTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL: return kErrBadFileName;
    case EBADF: return kErrBadFileNumber;
    case EISDIR:
    case ELOOP:
    case EMLINK: return kErrPathAccess;
    case ENOMEM: return kErrOutOfMemory;
    case ENXIO:
    case ENODEV: return kErrDeviceUnavailable;
    case EIO: return kErrDeviceIo;
    default: return kErrDeviceIo;
  }
}

void Fail(int code) { throw RunError(code); }

// Reads errno at this moment, so call it straight after the failed operation, before another
// library call can change the value.
void FailFromErrno() { throw RunError(ErrorCodeFromErrno(errno)); }

}  // namespace mp

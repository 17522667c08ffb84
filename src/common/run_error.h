// A failed operation: thrown where it happens, caught by the visit's error trap, which logs its code
// in ERRMESSA.GES and ends the visit.
#pragma once

#include <stdexcept>

namespace mp {

// The door's error codes, as written in the error log.
enum ErrorCode : int {
  kErrBadArgument = 5,  // e.g. a cursor position off the screen
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIo = 57,
  kErrDiskFull = 61,
  kErrReadPastEnd = 62,
  kErrBadRecordNumber = 63,
  kErrBadFileName = 64,
  kErrTooManyFiles = 67,
  kErrDeviceUnavailable = 68,
  kErrPermissionDenied = 70,
  kErrPathAccess = 75,
  kErrPathNotFound = 76,
};

struct RunError : std::runtime_error {
  explicit RunError(int c) : std::runtime_error("run error"), code(c) {}
  int code;
};

// Maps an errno value to the error code the log records.
int ErrorCodeFromErrno(int err);

[[noreturn]] void Fail(int code);
// Throws the RunError that matches the current errno.
[[noreturn]] void FailFromErrno();

}  // namespace mp

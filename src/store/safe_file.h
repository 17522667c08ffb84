// Opening and reading the files the door shares with the rest of the machine (data files, drop
// files, INFO.BBS, screen images, the error log) so that a name planted by someone else cannot
// redirect, block or flood the door: a symbolic link is followed only when it belongs to the
// door's own user or to the owner of the directory it stands in (the kernel's protected_symlinks
// rule, whoever may write the directory), nothing waits on a FIFO or device, only a plain file
// with one name is used, and no read takes more than a cap.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace mp {

constexpr size_t kDataFileCap = size_t{16}
                                << 20;  // SCORES.DAT, BILLION.DAT and the other data files
constexpr size_t kSmallFileCap = size_t{64} << 10;  // drop files, INFO.BBS, screen images

// Opens path with flags (O_RDONLY, or O_WRONLY | O_APPEND with or without O_CREAT), never
// blocking and close-on-exec. Returns the descriptor, or -1 with errno: ENOENT when the name does
// not exist, ELOOP for a symbolic link owned by someone else (or one swapped while opening),
// EISDIR for a directory, ENXIO for a FIFO, device or socket, EMLINK for a file with more than one
// name; any other errno as open() gave it. `opened`, when given, receives the descriptor's
// fstat (the file as it was opened).
int OpenPlainFile(const std::string& path, int flags, mode_t createMode = 0644,
                  struct stat* opened = nullptr);

// True for the errno values by which OpenPlainFile refuses a name that exists.
bool IsRefusal(int err);

// What is left to read on fd, up to limit bytes (the rest stays unread); a read error throws the
// RunError of its errno. `size`, when known (an fstat's), spares looking it up.
std::string ReadUpTo(int fd, size_t limit, std::optional<off_t> size = std::nullopt);

// Everything left to read on fd, at most cap bytes; more than cap throws RunError (overflow), a
// read error throws the RunError of its errno. The descriptor stays open.
std::string ReadCapped(int fd, size_t cap, std::optional<off_t> size = std::nullopt);

// The whole content of a plain file; nullopt when the name does not exist. A refused name, a
// failure or more than cap bytes throws RunError.
std::optional<std::string> ReadPlainFile(const std::string& path, size_t cap);

// The content of a plain file up to limit bytes (the rest unread); nullopt when the name does not
// exist or is refused. Another failure throws RunError.
std::optional<std::string> ReadPlainFileUpTo(const std::string& path, size_t limit);

// True when the name exists but the opener refuses it (IsRefusal); nothing is read.
bool NameRefused(const std::string& path);

// The whole content of a plain file into out, without throwing: 0, or the errno that stopped it
// (ENOENT for a missing name, OpenPlainFile's refusals, EFBIG for more than cap bytes, a read's).
int TryReadPlainFile(const std::string& path, size_t cap, std::string& out);

// close() that leaves errno as it was, for the failure paths.
void CloseKeepingErrno(int fd);

// Closes fd, then throws the RunError of the errno the failure left.
[[noreturn]] void FailClosing(int fd);

}  // namespace mp

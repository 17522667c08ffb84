// The program's path from the kernel, file existence through the data-file layer, and the
// directory checks.
#include "store/host_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "store/data_file.h"

namespace mp {

bool FileExists(const std::string& name) {
  std::string n = name;
  while (!n.empty() && n.back() == '\0') n.pop_back();
  return PathExists(n);
}

std::string GetProgramPath() {
  // Read into a string that grows while readlink fills it (readlink cuts a longer name silently):
  // most names fit the first try, and a start's stack takes no page for a PATH_MAX buffer.
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return {};
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return path;
    }
    if (path.size() >= PATH_MAX) return {};
    path.resize(path.size() * 4);
  }
}

std::optional<std::string> DirectoryPath(const std::string& dir) {
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string path = real;
  std::free(real);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return path == "/" ? path : path + "/";
}

int WritableDirectoryError(const std::string& dir, bool* isCurrent) {
  const char* d = dir.empty() ? "." : dir.c_str();
  struct stat st;
  if (isCurrent) *isCurrent = false;
  if (::stat(d, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (isCurrent) {
    struct stat here;
    *isCurrent = dir.empty() ||
                 (::stat(".", &here) == 0 && here.st_dev == st.st_dev && here.st_ino == st.st_ino);
  }
  // The effective user's right to add names, as a creation would be judged.
  if (::faccessat(AT_FDCWD, d, W_OK | X_OK, AT_EACCESS) != 0) return errno;
  struct statvfs fs;
  if (::statvfs(d, &fs) != 0) return errno;
  if (fs.f_flag & ST_RDONLY) return EROFS;
  if (fs.f_favail == 0 && fs.f_files != 0) return ENOSPC;  // no file could be made there
  return 0;
}

}  // namespace mp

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
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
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

int WritableDirectoryError(const std::string& dir) {
  const char* d = dir.empty() ? "." : dir.c_str();
  struct stat st;
  if (::stat(d, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // The effective user's right to add names, as a creation would be judged.
  if (::faccessat(AT_FDCWD, d, W_OK | X_OK, AT_EACCESS) != 0) return errno;
  struct statvfs fs;
  if (::statvfs(d, &fs) != 0) return errno;
  if (fs.f_flag & ST_RDONLY) return EROFS;
  if (fs.f_favail == 0 && fs.f_files != 0) return ENOSPC;  // no file could be made there
  return 0;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.empty() ? "." : a.c_str(), &sa) == 0 &&
         ::stat(b.empty() ? "." : b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace mp

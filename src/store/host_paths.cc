// The program's path from the kernel, file existence through the data-file layer, and the
// directory checks.
#include "store/host_paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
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

int TryCreatingIn(const std::string& dir) {
  const std::string name = dir + "moonpurse-check." + std::to_string(::getpid()) + ".tmp";
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {  // left by a process of the same number that died here
    ::unlink(name.c_str());
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) return errno;
  ::close(fd);
  if (::unlink(name.c_str()) != 0) return errno;
  return 0;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.empty() ? "." : a.c_str(), &sa) == 0 &&
         ::stat(b.empty() ? "." : b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace mp

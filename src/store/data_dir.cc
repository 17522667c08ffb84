// The one descriptor of the data directory, and the paths it stands for.
#include "store/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace mp {

namespace {

int dataDir = -1;
std::string dataPrefix;  // the directory's path, with its trailing "/"

}  // namespace

bool OpenDataDirectory(const std::string& dataPath) {
  const int fd =
      ::open(dataPath.empty() ? "." : dataPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (dataDir >= 0) ::close(dataDir);
  dataDir = fd;
  dataPrefix = dataPath;
  return true;
}

AtPath At(const std::string& path) {
  if (dataDir >= 0 && path.size() > dataPrefix.size() &&
      path.compare(0, dataPrefix.size(), dataPrefix) == 0 &&
      path.find('/', dataPrefix.size()) == std::string::npos)
    return {dataDir, path.substr(dataPrefix.size())};
  return {AT_FDCWD, path};
}

namespace {

// A descriptor of the directory that holds path, to be closed by the caller; -1 on failure.
int DirectoryOf(const std::string& path) {
  const AtPath at = At(path);
  if (at.dir != AT_FDCWD) return ::dup(at.dir);
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

std::vector<std::string> NamesBeside(const std::string& path) {
  // The data directory is listed through its descriptor's name in /proc, which stands for the
  // directory the door opened wherever it has moved since.
  const AtPath at = At(path);
  const size_t slash = path.rfind('/');
  const std::string dir = at.dir != AT_FDCWD           ? "/proc/self/fd/" + std::to_string(at.dir)
                          : slash == std::string::npos ? "."
                                                       : path.substr(0, slash + 1);
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

bool SyncDirectoryOf(const std::string& path) {
  const int fd = DirectoryOf(path);
  if (fd < 0) return false;
  const bool done = ::fsync(fd) == 0;
  ::close(fd);
  return done;
}

}  // namespace mp

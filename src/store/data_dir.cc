// The one descriptor of the data directory, and the paths it stands for.
#include "store/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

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

}  // namespace mp

// The program's path from the kernel, and file existence through the data-file layer.
#include "common/host_paths.h"

#include <limits.h>
#include <unistd.h>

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

}  // namespace mp

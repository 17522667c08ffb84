// Host services: file existence, the program's own path, the local screen's kind.
#include "terminal/port/host_services.h"

#include <limits.h>
#include <unistd.h>

#include "common/data_file.h"

namespace mp {

int FileExists(const std::string& name) {
  std::string n = name;
  while (!n.empty() && n.back() == '\0') n.pop_back();  // callers may append a NUL as on DOS
  return PathExists(n) ? 0 : -1;
}

std::string GetProgramPath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

void DetectVideo(int& kind, int& columns) {
  // The local screen is always the door's own colour grid of 80 columns.
  kind = 3;
  columns = 80;
}

}  // namespace mp

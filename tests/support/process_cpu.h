// The CPU time a process and its waited-for descendants used, read from /proc/PID/stat (utime,
// stime, cutime and cstime, in clock ticks), in milliseconds; -1 when it cannot be read.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace mp::test {

inline double ProcessTreeCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int n = 3; n <= 17 && rest >> field; ++n)
    if (n >= 14) ticks += std::stol(field);
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace mp::test

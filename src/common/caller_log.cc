// Formatting the listener's per-caller line.
#include "common/caller_log.h"

#include <cstdio>

namespace mp {

std::string CallerLogLine(const CallerRecord& r) {
  char when[80];
  // A tm counts years from 1900 and months from 0.
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", r.endedAt.tm_year + 1900,
                r.endedAt.tm_mon + 1, r.endedAt.tm_mday, r.endedAt.tm_hour, r.endedAt.tm_min,
                r.endedAt.tm_sec);
  char length[32];
  // A negative length counts as 0, and the rest is cut to whole tenths, not rounded: 83290 ms
  // gives 832 tenths, shown as "83.2 s".
  int64_t tenths = (r.lengthMs < 0 ? 0 : r.lengthMs) / 100;
  std::snprintf(length, sizeof length, "%lld.%lld s", static_cast<long long>(tenths / 10),
                static_cast<long long>(tenths % 10));
  std::string pid = r.pid > 0 ? std::to_string(r.pid) : "-";
  return std::string(when) + " " + r.peer + " pid " + pid + " " + r.ending + " " + length +
         (r.balances.empty() ? "" : " " + r.balances) + "\n";
}

}  // namespace mp

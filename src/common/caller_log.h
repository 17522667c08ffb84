// The line the door's listener writes on standard output for each caller it served or turned
// away, when that visit ends: "2026-12-23 17:05:01 127.0.0.1:40112 pid 4242 orderly 83.2 s".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace mp {

struct CallerRecord {
  std::tm endedAt{};     // local time the visit ended (or the caller was refused)
  std::string peer;      // the caller's address and port
  long pid = 0;          // the visit's process; 0 for a caller turned away
  std::string ending;    // "orderly", "carrier", "inactivity", "time limit", "error 70", "busy"...
  int64_t lengthMs = 0;  // from the accept to the end
  std::string balances;  // "balance 500 -> 650", as the visit told it; "" when it told none
};

// The record's line, ended by "\n"; a caller without a process shows "pid -"; a visit that told
// its balances has them after the length: "... orderly 83.2 s balance 500 -> 650".
std::string CallerLogLine(const CallerRecord& r);

}  // namespace mp

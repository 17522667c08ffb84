// How a visit ended: the goodbye it went through, told by a visit run under the door's own
// listener to the listener through its exit status (under a BBS the door always exits 0).
#pragma once

#include <string>

namespace mp {

enum class EndingKind {
  Orderly,     // the caller left, went broke or refused at the notice
  Carrier,     // the caller hung up
  Inactivity,  // the caller stopped typing
  TimeLimit,   // the caller's time on the BBS ran out
  Error,       // a failed operation, with its error code
};

struct VisitEnding {
  EndingKind kind = EndingKind::Orderly;
  int code = 0;  // EndingKind::Error
};

// The exit status a listener's visit ends with: 0 orderly, 1 carrier, 2 inactivity, 3 time limit,
// 100 + code for an error (255 for a code above 154).
int EndingExitStatus(const VisitEnding& ending);

// The words for a visit's exit status, as the listener logs them: "orderly", "carrier",
// "inactivity", "time limit", "error 70"; "exit N" for a status no visit ends with.
std::string DescribeEndingStatus(int exitStatus);

}  // namespace mp

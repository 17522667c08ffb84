// The exit-status form of a visit's ending.
#include "common/visit_ending.h"

#include <array>
#include <string_view>

namespace mp {

namespace {

constexpr int kErrorBase = 100;
constexpr int kErrorUnknown = 255;

struct EndingName {
  EndingKind kind;
  int status;
  std::string_view words;
};

constexpr std::array<EndingName, 4> kEndings = {{
    {.kind = EndingKind::Orderly, .status = 0, .words = "orderly"},
    {.kind = EndingKind::Carrier, .status = 1, .words = "carrier"},
    {.kind = EndingKind::Inactivity, .status = 2, .words = "inactivity"},
    {.kind = EndingKind::TimeLimit, .status = 3, .words = "time limit"},
}};

}  // namespace

int EndingExitStatus(const VisitEnding& ending) {
  if (ending.kind == EndingKind::Error) {
    // Codes 0 to 154 map to 100 to 254, so permission denied (70) exits with 170. Code 155 would
    // land on 255, which is kept for codes that do not fit, negative ones included.
    return ending.code >= 0 && ending.code < kErrorUnknown - kErrorBase ? kErrorBase + ending.code
                                                                        : kErrorUnknown;
  }
  for (const EndingName& e : kEndings)
    if (e.kind == ending.kind) return e.status;
  return 0;
}

std::string DescribeEndingStatus(int exitStatus) {
  for (const EndingName& e : kEndings)
    if (e.status == exitStatus) return std::string(e.words);
  // Must come before the range test below, which would otherwise report 255 as "error 155", a code
  // nobody raised.
  if (exitStatus == kErrorUnknown) return "error";
  if (exitStatus >= kErrorBase) return "error " + std::to_string(exitStatus - kErrorBase);
  // Reached by a status outside the table and below 100, such as 4, which EndingExitStatus does
  // not return.
  return "exit " + std::to_string(exitStatus);
}

}  // namespace mp

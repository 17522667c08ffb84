// INFO.BBS as a sysop may write it: three lines are taken whole or the read fails with code 62.
#include <cstdint>
#include <cstdlib>

#include "common/run_error.h"
#include "visit/info_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mp::VisitState v;
  try {
    mp::TakeInfoFile(v, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const mp::RunError& e) {
    if (e.code != mp::kErrReadPastEnd) std::abort();
    return 0;
  }
  if (!v.infoShown) std::abort();
  size_t joined = v.bbsName.size() + v.infoLine2.size() + v.infoLine3.size();
  if (joined > size) std::abort();
  return 0;
}

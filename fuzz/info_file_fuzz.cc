// INFO.BBS as a sysop may write it: three lines are taken whole or the read fails with code 62.
#include <cstdint>
#include <cstdlib>

#include "common/run_error.h"
#include "scratch_dir.h"
#include "visit/run_visit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mp::fuzz::WriteScratch("INFO.BBS", data, size);
  mp::VisitState v;
  v.DataPath = mp::fuzz::ScratchDir();
  try {
    mp::ReadInfoFile(v);
  } catch (const mp::RunError& e) {
    if (e.code != mp::kErrReadPastEnd) std::abort();
    return 0;
  }
  if (!v.InfoShown) std::abort();
  size_t joined = v.BbsName.size() + v.InfoLine2.size() + v.InfoLine3.size();
  if (joined > size) std::abort();
  return 0;
}

// The BBS's drop files, every kind: the name comes out of any bytes as a text with no control
// byte in it, or the read fails with code 62 (too few lines), never otherwise.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/run_error.h"
#include "scratch_dir.h"
#include "visit/drop_files.h"

namespace {

const char* const kNames[] = {"CALLINFO.BBS", "DOORUSER.DAT", "CHAIN.TXT",  "SFDOORS.DAT",
                              "DORINFO1.DEF", "DOOR.SYS",     "GTUSER.BBS", "PCBOARD.SYS",
                              "DOOR32.SYS"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : kNames) {
    std::string path = mp::fuzz::WriteScratch(name, data, size);
    try {
      auto raw = mp::ReadDropFileName(mp::FindDropFileKind(path), path);
      if (!raw) continue;
      std::string shown = mp::NormaliseName(*raw);
      for (unsigned char c : shown)
        if (c < 32 || c == 127 || (c >= 'a' && c <= 'z')) std::abort();
      if (!shown.empty() && shown.back() == ' ') std::abort();
    } catch (const mp::RunError& e) {
      if (e.code != mp::kErrReadPastEnd) std::abort();
    }
    mp::fuzz::RemoveScratch(name);
  }
  return 0;
}

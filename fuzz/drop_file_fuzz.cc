// The BBS's drop files, every kind: the name comes out of any bytes as a text with no control
// byte in it, or the read fails with code 62 (too few lines), never otherwise.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/run_error.h"
#include "visit/drop_files.h"

namespace {

const char* const kNames[] = {"CALLINFO.BBS", "DOORUSER.DAT", "CHAIN.TXT",  "SFDOORS.DAT",
                              "DORINFO1.DEF", "DOOR.SYS",     "GTUSER.BBS", "PCBOARD.SYS",
                              "DOOR32.SYS"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : kNames) {
    try {
      auto raw = mp::DropFileName(mp::FindDropFileKind(name), bytes);
      if (!raw) continue;
      std::string shown = mp::NormaliseName(*raw);
      for (unsigned char c : shown)
        if (c < 32 || c == 127 || (c >= 'a' && c <= 'z')) std::abort();
      if (!shown.empty() && shown.back() == ' ') std::abort();
    } catch (const mp::RunError& e) {
      if (e.code != mp::kErrReadPastEnd) std::abort();
    }
  }
  return 0;
}

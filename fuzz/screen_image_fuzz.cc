// A screen image (.BSV) beside the program, any bytes: it lands on the grid or fails with code 62,
// and never writes outside the grid.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/run_error.h"
#include "screen/grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view image(reinterpret_cast<const char*>(data), size);
  for (int videoKind : {0, 1, 3}) {
    mp::LocalScreen s;
    try {
      mp::LoadImage(s, image, videoKind);
    } catch (const mp::RunError& e) {
      if (e.code != mp::kErrReadPastEnd) std::abort();
    }
    if (s.row < 1 || s.row > mp::kScreenRows || s.col < 1 || s.col > mp::kScreenCols) std::abort();
  }
  return 0;
}

// SPOTS.DAT, a scratch file two nodes may share: every spot read back names a point of the grid.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "games/spots_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  for (const mp::Spot& s : mp::ParseSpots(content)) {
    if (s.row < 8 || s.row > 16 || s.column < 2 || s.column > 52 || s.column % 2 != 0) std::abort();
    if (mp::ParseSpots(mp::SpotLine(s)) != std::vector<mp::Spot>{s}) std::abort();
  }
  return 0;
}

// The local console's ANSI interpreter fed whatever a screen file or a caller's name may hold, in
// one piece and split at every byte: the cursor stays on the screen, and the split changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/ansi_interpreter.h"

namespace {

void CheckCursor(const mp::LocalScreen& s) {
  if (s.row < 1 || s.row > mp::kScreenRows || s.col < 1 || s.col > mp::kScreenCols) std::abort();
  if (s.ansi.paramCount < 0 || s.ansi.paramCount > static_cast<int>(s.ansi.params.size()) + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mp::LocalScreen whole;
  mp::WriteAnsi(whole, bytes);
  CheckCursor(whole);
  mp::LocalScreen split;
  for (size_t i = 0; i < bytes.size(); ++i) {
    mp::WriteAnsi(split, bytes.substr(i, 1));
    CheckCursor(split);
  }
  if (split.cells != whole.cells || split.row != whole.row || split.col != whole.col) std::abort();
  return 0;
}

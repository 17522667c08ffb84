// The sysop's terminal's bytes split into key units: every unit is one byte, or a zero byte and a
// scan code, and no byte other than an escape sequence's is lost.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/port/local_keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const std::string& unit : mp::DecodeKeys(bytes)) {
    if (unit.empty() || unit.size() > 2) std::abort();
    if (unit.size() == 2 && unit[0] != '\0') std::abort();
    total += unit.size();
  }
  if (total > 2 * size) std::abort();
  return 0;
}

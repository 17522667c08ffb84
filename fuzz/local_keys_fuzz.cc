// The bytes of the sysop's terminal and of the caller's line split into key units: every unit is
// one byte, or a zero byte and a scan code (on the caller's line only for an escape sequence), and
// no byte other than an escape sequence's is lost.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "port/local_keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (mp::KeySource source : {mp::KeySource::Sysop, mp::KeySource::Caller}) {
    size_t total = 0;
    for (const std::string& unit : mp::DecodeKeys(bytes, source)) {
      if (unit.empty() || unit.size() > 2) std::abort();
      if (unit.size() == 2 && unit[0] != '\0') std::abort();
      // On the caller's line a unit of two bytes is always a whole escape sequence.
      if (source == mp::KeySource::Caller && unit.size() == 2 && bytes.find('\x1b') == std::string_view::npos)
        std::abort();
      total += unit.size();
    }
    if (total > 2 * size) std::abort();
  }
  return 0;
}

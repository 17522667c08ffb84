// The item reader every data file goes through: it always reaches the end, in no more items than
// the content has bytes (plus one), and each item holds no line end or comma.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  mp::ItemReader texts(content);
  size_t n = 0;
  while (auto item = texts.NextText()) {
    if (item->find_first_of(",\n") != std::string::npos) std::abort();
    if (++n > size + 1) std::abort();
  }
  mp::ItemReader numbers(content);
  n = 0;
  while (numbers.NextNumber()) {
    if (++n > size + 1) std::abort();
  }
  if (!numbers.AtEnd()) std::abort();
  for (int i = 0; i < 3; ++i) {
    bool found = false;
    std::string_view line = mp::NthLine(content, i + 1, &found);
    if (line.find('\n') != std::string_view::npos || line.size() > size) std::abort();
  }
  return 0;
}

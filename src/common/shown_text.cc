// Printable CP437 only, and no wider than its column.
#include "common/shown_text.h"

namespace mp {

std::string ShownText(std::string_view text, size_t width) {
  std::string out;
  for (char c : text) {
    if (out.size() == width) break;
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) out += c;
  }
  return out;
}

}  // namespace mp

// The RLogin start's reader, fed any bytes in any pieces: the state and fields are the same
// whatever the pieces, a finished start's fields keep their bounds and hold no control byte, and
// the bytes after it are exactly what followed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/rlogin_start.h"

namespace {

bool Clean(const std::string& field, size_t max) {
  if (field.size() > max) return false;
  for (char c : field) {
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  mp::RloginStartReader whole;
  const mp::RloginStartState state = whole.Feed(all);
  mp::RloginStartReader pieces;
  for (size_t i = 0; i < size;) {
    size_t n = data[i] % 7 + 1;
    if (n > size - i) n = size - i;
    pieces.Feed(all.substr(i, n));
    i += n;
  }
  if (pieces.state() != state || pieces.start().clientUser != whole.start().clientUser ||
      pieces.start().serverUser != whole.start().serverUser ||
      pieces.start().terminal != whole.start().terminal || pieces.rest() != whole.rest())
    std::abort();
  if (state == mp::RloginStartState::Done) {
    const mp::RloginStart& s = whole.start();
    if (!Clean(s.clientUser, mp::kRloginUserMax) || !Clean(s.serverUser, mp::kRloginUserMax) ||
        !Clean(s.terminal, mp::kRloginTerminalMax))
      std::abort();
    const size_t used = 4 + s.clientUser.size() + s.serverUser.size() + s.terminal.size();
    if (all.substr(used) != whole.rest()) std::abort();
    (void)mp::RloginProfile(s.terminal);
  } else if (!whole.rest().empty()) {
    std::abort();
  }
  return 0;
}

// The sysop's key decoder: bytes from a terminal in, the PC's key units out (one byte, or a zero
// byte and a scan code for arrows, editing and function keys). It keeps what it has seen of an
// escape sequence between reads, so a key whose bytes arrive apart is still one key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mp {

// The unit of an escape sequence that names no key the PC has: not a key press.
inline const std::string kIgnoredKey("\0\0", 2);

class KeyDecoder {
 public:
  // Appends the units the bytes complete. A sequence cut short at the end of bytes is held until
  // more bytes or Expire().
  void Feed(std::string_view bytes, std::vector<std::string>& units);
  // True while part of a sequence is held (a lone ESC, or ESC and the start of a sequence).
  bool Pending() const { return !held_.empty(); }
  // No more bytes came in time: a held lone ESC is the Esc key; a held partial sequence is one
  // ignored key.
  void Expire(std::vector<std::string>& units);

 private:
  std::string held_;
};

// A whole input at once: Feed and then Expire.
std::vector<std::string> DecodeKeys(std::string_view bytes);

}  // namespace mp

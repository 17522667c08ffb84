// The key decoder: bytes from a terminal in, the PC's key units out (one byte, or a zero byte and
// a scan code for arrows, editing, function keys and, on the sysop's keyboard, Alt-letters). It
// keeps what it has seen of an escape sequence between reads, so a key whose bytes arrive apart is
// still one key. The sysop's keyboard and the caller's line each have one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mp {

// The unit of an escape sequence that names no key the PC has: not a key press.
inline const std::string kIgnoredKey("\0\0", 2);

// The units of the keys the door gives a meaning of its own (the sysop's keys).
inline const std::string kKeyF1("\0;", 2);
inline const std::string kKeyUp("\0H", 2);
inline const std::string kKeyDown("\0P", 2);
inline const std::string kKeyAltC("\0.", 2);
inline const std::string kKeyAltH("\0#", 2);
inline const std::string kKeyEsc("\x1b", 1);

// Whose bytes are decoded. On the sysop's terminal a NUL is Ctrl-@, which the PC reports as an
// extended key, and DEL (what a Linux terminal's Backspace key sends) is the PC's Backspace (BS); on the caller's line every byte outside an escape sequence is a unit of its own,
// NUL included.
enum class KeySource { Sysop, Caller };

class KeyDecoder {
 public:
  explicit KeyDecoder(KeySource source = KeySource::Sysop) : source_(source) {}
  // Appends the units the bytes complete. A sequence cut short at the end of bytes is held until
  // more bytes or Expire().
  void Feed(std::string_view bytes, std::vector<std::string>& units);
  // True while part of a sequence is held (a lone ESC, or ESC and the start of a sequence).
  bool Pending() const { return !held_.empty(); }
  // No more bytes came in time: a held lone ESC is the Esc key; a held partial sequence is one
  // ignored key.
  void Expire(std::vector<std::string>& units);

 private:
  KeySource source_;
  std::string held_;
};

// A whole input at once: Feed and then Expire.
std::vector<std::string> DecodeKeys(std::string_view bytes, KeySource source = KeySource::Sysop);

// Whether a unit is an extended key (a zero byte and a scan code) or a sequence that names no key:
// a key press that is no character.
bool IsSequenceKey(std::string_view unit);

}  // namespace mp

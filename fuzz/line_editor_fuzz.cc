// The caller's key stream into the line editor: any bytes, in any bursts, give an entry of at most
// the field's length in printable upper-case text (or one command key), and the editor ends once
// the keys run out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/fake_line.h"
#include "terminal/line_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int length = data[0] % 20 + 1;
  mp::test::FakeTerminal f;
  // Each burst is a length byte and that many bytes: what one read of the line may bring.
  for (size_t i = 1; i < size;) {
    size_t n = data[i++] % 64 + 1;
    if (n > size - i) n = size - i;
    f.line->incoming.emplace_back(reinterpret_cast<const char*>(data) + i, n);
    i += n;
  }
  size_t entries = 0;
  try {
    for (;;) {
      std::string result;
      f.term.screen.row = 2;
      f.term.screen.col = 4;
      mp::ReadCallerLine(f.term, result, length);
      if (static_cast<int>(result.size()) > length) std::abort();
      for (unsigned char c : result)
        if (c < 32 || c > 126 || (c >= 'a' && c <= 'z')) std::abort();
      if (++entries > size + 1) std::abort();  // every entry uses up at least one burst
    }
  } catch (const mp::TrapFired&) {
  }
  return 0;
}

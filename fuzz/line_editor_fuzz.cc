// The caller's key stream into the line editor: any bytes, in any bursts, give an entry of
// printable upper-case text or CP437 letters (or one command key), never longer than the field,
// and the editor ends once the keys run out.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/fake_line.h"
#include "terminal/line_editor.h"

namespace {

// The fake line, except that a wait which brings nothing the door can read (an empty burst, or
// XON/XOFF alone, which the port keeps for itself) lets the clock run out as the end of the
// script does, since no real descriptor would ever wake that wait.
class BurstLine : public mp::test::FakeLine {
 public:
  void OnWait() override {
    FakeLine::OnWait();
    if (ready.find_first_not_of("\x11\x13") == std::string::npos && clock)
      clock->monotonicMs += 1000LL * 3600 * 24;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int length = data[0] % 20 + 1;
  mp::test::FakeTerminal f;
  auto line = std::make_unique<BurstLine>();
  line->clock = &f.clock;
  f.line = line.get();
  Parts(f.term).port.UseLine(std::move(line), {}, 1);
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
      LocalGrid(f.term).row = 2;
      LocalGrid(f.term).col = 4;
      result = mp::ReadCallerLine(f.term, length);
      // A burst types as its keys one by one: the text never runs past the field.
      if (static_cast<int>(result.size()) > length) std::abort();
      // Printable ASCII without lower case, or one of CP437's letters.
      for (unsigned char c : result) {
        const bool ascii = c >= 32 && c <= 126 && !(c >= 'a' && c <= 'z');
        const bool cp437Letter = (c >= 0x80 && c <= 0x9a) || (c >= 0xa0 && c <= 0xa5);
        if (!ascii && !cp437Letter) std::abort();
      }
      if (++entries > size + 1) std::abort();  // every entry uses up at least one burst
    }
  } catch (const mp::TrapFired&) {
  }
  return 0;
}

// The telnet filter over a caller's socket, fed any bytes in any pieces: what reaches the door is
// the same whatever the pieces (the bytes in one read give what they give split across many), and
// never more than arrived; what the door sends goes out with every 0xFF doubled and nothing else
// changed.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/fake_line.h"
#include "port/telnet_line.h"

namespace {

std::string Drain(mp::Line& line) {
  std::string passed;
  char buf[64];
  for (size_t got; (got = line.ReadAvailable(buf, sizeof buf)) > 0;) passed.append(buf, got);
  return passed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto inner = std::make_unique<mp::test::FakeLine>();
  mp::test::FakeLine* raw = inner.get();
  std::unique_ptr<mp::Line> line = mp::MakeTelnetLine(std::move(inner));
  // Pieces: a length byte, then that many bytes, as one read of the socket.
  std::string passed, stream;
  for (size_t i = 0; i < size;) {
    size_t n = data[i++] % 32 + 1;
    if (n > size - i) n = size - i;
    raw->ready.append(reinterpret_cast<const char*>(data) + i, n);
    stream.append(reinterpret_cast<const char*>(data) + i, n);
    i += n;
    passed += Drain(*line);
  }
  if (passed.size() > stream.size()) std::abort();
  auto wholeInner = std::make_unique<mp::test::FakeLine>();
  wholeInner->ready = stream;
  std::unique_ptr<mp::Line> whole = mp::MakeTelnetLine(std::move(wholeInner));
  if (Drain(*whole) != passed) std::abort();
  size_t before = raw->sent.size();
  std::string out(reinterpret_cast<const char*>(data), size);
  if (!line->Write(out)) std::abort();
  std::string expected;
  for (char c : out) {
    expected += c;
    if (static_cast<unsigned char>(c) == 0xFF) expected += c;
  }
  if (raw->sent.substr(before) != expected) std::abort();
  return 0;
}

// The RLogin layer over a caller's socket, fed any bytes in any pieces: what reaches the door is
// the same whatever the pieces (also when they came with the start) and never more than arrived;
// what the door sends goes out as it is.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "port/rlogin_line.h"
#include "support/fake_line.h"

namespace {

std::string Drain(mp::Line& line) {
  std::string passed;
  char buf[64];
  for (size_t got; (got = line.ReadAvailable(buf, sizeof buf)) > 0;) passed.append(buf, got);
  return passed;
}

std::string Whole(const std::string& arrived, const std::string& later) {
  auto inner = std::make_unique<mp::test::FakeLine>();
  inner->ready = later;
  std::unique_ptr<mp::Line> line = mp::MakeRloginLine(std::move(inner), arrived);
  return Drain(*line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto inner = std::make_unique<mp::test::FakeLine>();
  mp::test::FakeLine* raw = inner.get();
  std::unique_ptr<mp::Line> line = mp::MakeRloginLine(std::move(inner));
  // Pieces: a length byte, then that many bytes, as one read of the socket.
  std::string passed, stream;
  for (size_t i = 0; i < size;) {
    size_t n = data[i++] % 16 + 1;
    if (n > size - i) n = size - i;
    raw->ready.append(reinterpret_cast<const char*>(data) + i, n);
    stream.append(reinterpret_cast<const char*>(data) + i, n);
    i += n;
    passed += Drain(*line);
  }
  passed += Drain(*line);
  if (passed.size() > stream.size()) std::abort();
  if (Whole(stream, "") != Whole("", stream)) std::abort();
  if (Whole("", stream) != passed) std::abort();
  const std::string out(reinterpret_cast<const char*>(data), size);
  const size_t before = raw->sent.size();
  if (!line->Write(out) || raw->sent.substr(before) != out) std::abort();
  return 0;
}

// The COMPRESS2 guard over any bytes in any pieces: the result does not depend on where the reads
// split the stream, and it differs from the input only where a subnegotiation's option byte was
// COMPRESS2 (checked against an independent walk over the whole stream).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/telnet_compress_guard.h"

namespace {

// The positions a subnegotiation's option byte takes, found by a separate walk: after IAC SB,
// with IAC IAC and a negotiation's option byte skipped.
std::string Expected(std::string s) {
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) != 255) continue;
    const auto next = static_cast<unsigned char>(s[i + 1]);
    if (next == 250 && i + 2 < s.size()) {
      if (static_cast<unsigned char>(s[i + 2]) == mp::kTelnetCompress2)
        s[i + 2] = static_cast<char>(mp::kTelnetInertOption);
      i += 2;
    } else if (next >= 251 && next <= 254) {
      i += 2;
    } else {
      i += 1;
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 16 + 1;
  std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string pieces = stream;
  mp::CompressGuard g;
  for (size_t at = 0; at < pieces.size(); at += piece)
    mp::DisarmCompression(g, pieces.data() + at, std::min(piece, pieces.size() - at));
  if (pieces != Expected(stream)) std::abort();
  return 0;
}

// What keeps the caller from switching the telnet stream to compression: the door never offers
// COMPRESS2, but the protocol library inflates whatever follows a COMPRESS2 subnegotiation when
// one arrives, so a few hundred kilobytes of zlib could cost seconds of CPU. The guard renames
// the option of every subnegotiation that names COMPRESS2 before the library sees it, so the
// library takes it as one it does not know and ignores it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mp {

constexpr unsigned char kTelnetCompress2 = 86;
// An option number no one has been given: the subnegotiation becomes one of that option.
constexpr unsigned char kTelnetInertOption = 200;

// Where the scan stands between reads: a split IAC SB or IAC SB COMPRESS2 is still found.
struct CompressGuard {
  enum class State : uint8_t { Data, AfterIac, AfterNegotiation, AfterSb } state = State::Data;
};

// Scans the caller's raw bytes in place, in arrival order.
void DisarmCompression(CompressGuard& g, char* bytes, size_t n);

}  // namespace mp

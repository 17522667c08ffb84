// The COMPRESS2 guard: IAC SB and the option byte after it, found across reads.
#include "port/telnet_compress_guard.h"

namespace mp {

namespace {
constexpr unsigned char kIac = 255;
constexpr unsigned char kSb = 250;
constexpr unsigned char kWill = 251, kDont = 254;  // WILL, WONT, DO, DONT: an option byte follows
}  // namespace

void DisarmCompression(CompressGuard& g, char* bytes, size_t n) {
  using State = CompressGuard::State;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    switch (g.state) {
      case State::Data: g.state = b == kIac ? State::AfterIac : State::Data; break;
      // IAC IAC is a data byte; IAC SB opens a subnegotiation; a negotiation takes one option
      // byte (whatever its value); any other command ends there.
      case State::AfterIac:
        g.state = b == kSb                   ? State::AfterSb
                  : b >= kWill && b <= kDont ? State::AfterNegotiation
                                             : State::Data;
        break;
      case State::AfterNegotiation: g.state = State::Data; break;
      // The byte after IAC SB is the option, whatever its value (an IAC there is not doubled).
      case State::AfterSb:
        if (b == kTelnetCompress2) bytes[i] = static_cast<char>(kTelnetInertOption);
        g.state = State::Data;
        break;
    }
  }
}

}  // namespace mp

// SHA-1 and base64, the two pieces of the WebSocket handshake's accept key. The door needs one
// digest per web caller, so a small local routine replaces a whole crypto library (which would
// probe the CPU at every start of every visit).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mp {

using Sha1Digest = std::array<uint8_t, 20>;

Sha1Digest Sha1(std::string_view data);

// Standard base64 with '=' padding.
std::string Base64(const uint8_t* data, size_t size);

}  // namespace mp

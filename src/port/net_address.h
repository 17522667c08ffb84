// Socket addresses as the hosts name them: the address a listener binds and a caller's peer.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mp {

// A caller's address (IPv4 or IPv6, with its port).
using PeerAddress = sockaddr_storage;

struct ListenAddress {
  PeerAddress addr{};
  socklen_t length = 0;
};

// A numeric address and port: "127.0.0.1:2323" or "[::1]:2323" (port 0: one the kernel picks).
// No name is looked up, so what is bound is exactly what was written. False on anything else.
bool ParseListenAddress(const std::string& text, ListenAddress& out);

// The host address as text ("127.0.0.1", "::1"), without the port.
std::string HostText(const PeerAddress& a);

// The network of a caller's address under a listener's prefix lengths (common/network_key.h).
std::string NetworkOf(const PeerAddress& a, int v4Prefix, int v6Prefix);

// The address with its port: "127.0.0.1:2323", "[::1]:2323".
std::string AddressText(const PeerAddress& a);

// A host address as its bytes: 4 for IPv4, 16 for IPv6 (0: neither).
struct HostBytes {
  size_t size = 0;
  std::array<uint8_t, 16> bytes{};
};

// A numeric host address without port or brackets ("192.0.2.1", "2001:db8::1"); none otherwise.
std::optional<HostBytes> ParseHostBytes(const std::string& text);

// The peer's host address as bytes.
HostBytes HostBytesOf(const PeerAddress& a);

}  // namespace mp

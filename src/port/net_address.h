// Socket addresses as the hosts name them: the address a listener binds and a caller's peer.
#pragma once

#include <sys/socket.h>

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

}  // namespace mp

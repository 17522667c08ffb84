// Addresses are numeric only: inet_pton and inet_ntop, never a name lookup.
#include "port/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstring>

#include "common/network_key.h"

namespace mp {

// The text stays "?" for a family other than the two IP ones. INET6_ADDRSTRLEN leaves room for the
// longest address of either family and its closing zero.
std::string HostText(const PeerAddress& a) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (a.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, host, sizeof host);
  } else if (a.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, host, sizeof host);
  }
  return host;
}

// The address goes on in network byte order, and its length, 4 or 16, tells the families apart, as
// both prefixes are passed either way. Peers of other families share the key "?".
std::string NetworkOf(const PeerAddress& a, int v4Prefix, int v6Prefix) {
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a).sin_addr;
    return NetworkKey(reinterpret_cast<const uint8_t*>(&v4), 4, v4Prefix, v6Prefix);
  }
  if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
    return NetworkKey(reinterpret_cast<const uint8_t*>(&v6), 16, v4Prefix, v6Prefix);
  }
  return "?";
}

std::string AddressText(const PeerAddress& a) {
  // Ports are stored in network byte order, so ntohs must come first: 2323 is 0x0913, which a
  // little-endian machine would print unconverted as 4873.
  if (a.ss_family == AF_INET)
    return HostText(a) + ":" +
           std::to_string(ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port));
  return "[" + HostText(a) +
         "]:" + std::to_string(ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port));
}

std::optional<HostBytes> ParseHostBytes(const std::string& text) {
  HostBytes h;
  if (inet_pton(AF_INET, text.c_str(), h.bytes.data()) == 1) {
    h.size = 4;
  } else if (inet_pton(AF_INET6, text.c_str(), h.bytes.data()) == 1) {
    h.size = 16;
  } else {
    return std::nullopt;
  }
  return h;
}

HostBytes HostBytesOf(const PeerAddress& a) {
  HostBytes h;
  if (a.ss_family == AF_INET) {
    h.size = 4;
    std::memcpy(h.bytes.data(), &reinterpret_cast<const sockaddr_in&>(a).sin_addr, 4);
  } else if (a.ss_family == AF_INET6) {
    h.size = 16;
    std::memcpy(h.bytes.data(), &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, 16);
  }
  return h;
}

bool ParseListenAddress(const std::string& text, ListenAddress& out) {
  // The last colon divides host and port, since an IPv6 host has colons of its own: "[::1]:2323"
  // is cut at index 5.
  size_t colon = text.rfind(':');
  // One to five characters must follow the colon, which also keeps the number built below at 99999
  // or less.
  if (colon == std::string::npos || colon + 1 >= text.size() || colon + 6 < text.size())
    return false;
  std::string host = text.substr(0, colon), portText = text.substr(colon + 1);
  long port = 0;
  for (char c : portText) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return false;
  out = ListenAddress{};
  // IPv6 needs its brackets: "::1:2323" reaches the IPv4 parser as "::1" and is refused there.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(out.addr);
    if (inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6.sin6_addr) != 1)
      return false;
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<uint16_t>(port));
    out.length = sizeof v6;
    return true;
  }
  auto& v4 = reinterpret_cast<sockaddr_in&>(out.addr);
  if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) != 1) return false;
  v4.sin_family = AF_INET;
  v4.sin_port = htons(static_cast<uint16_t>(port));
  out.length = sizeof v4;
  return true;
}

}  // namespace mp

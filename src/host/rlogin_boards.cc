// The boards' addresses, compared bit by bit up to each board's prefix.
#include "host/rlogin_boards.h"

namespace mp {

namespace {

bool IsTagChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool Covers(const RloginBoard& b, const HostBytes& peer) {
  // An IPv4 peer never matches an IPv6 board, or the reverse, even with prefix 0, which otherwise
  // covers every address of its size.
  if (peer.size != b.addr.size) return false;
  int bits = b.prefix;
  for (size_t i = 0; bits > 0; ++i, bits -= 8) {
    // A /20 compares with masks 0xff, 0xff and 0xf0, then the loop ends.
    const uint8_t mask = bits >= 8 ? 0xff : static_cast<uint8_t>(0xff << (8 - bits));
    if ((b.addr.bytes[i] ^ peer.bytes[i]) & mask) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> BoardTag(const std::string& text) {
  if (text.empty() || text.size() > kBoardTagMax) return std::nullopt;
  std::string tag;
  for (char c : text) {
    if (!IsTagChar(c)) return std::nullopt;
    // Upper-casing makes "bbs1" and "BBS1" the same tag, and so the same folder.
    tag += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return tag;
}

std::optional<RloginBoard> ParseRloginBoard(const std::string& text, std::string& why) {
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    why = "no '=' between the tag and the address";
    return std::nullopt;
  }
  RloginBoard b;
  std::optional<std::string> tag = BoardTag(text.substr(0, eq));
  if (!tag) {
    why = "the tag must be 1 to 8 letters and digits";
    return std::nullopt;
  }
  b.tag = *tag;
  std::string address = text.substr(eq + 1), prefix;
  const size_t slash = address.find('/');
  if (slash != std::string::npos) {
    prefix = address.substr(slash + 1);
    address.erase(slash);
  }
  std::optional<HostBytes> addr = ParseHostBytes(address);
  if (!addr) {
    why = "'" + address + "' is no numeric IPv4 or IPv6 address";
    return std::nullopt;
  }
  b.addr = *addr;
  const int most = static_cast<int>(b.addr.size * 8);
  b.prefix = most;
  if (slash != std::string::npos) {
    if (prefix.empty() || prefix.size() > 3 ||
        prefix.find_first_not_of("0123456789") != std::string::npos || std::stoi(prefix) > most) {
      why = "the prefix must be 0 to " + std::to_string(most) + " bits";
      return std::nullopt;
    }
    b.prefix = std::stoi(prefix);
  }
  HostBytes network = b.addr;
  for (int bit = b.prefix; bit < most; ++bit)
    network.bytes[bit / 8] &= static_cast<uint8_t>(~(0x80 >> (bit % 8)));
  if (network.bytes != b.addr.bytes) {
    why = "the address has bits set beyond its /" + std::to_string(b.prefix);
    return std::nullopt;
  }
  return b;
}

const RloginBoard* BoardFor(const std::vector<RloginBoard>& boards, const PeerAddress& peer) {
  const HostBytes addr = HostBytesOf(peer);
  // List order decides when boards overlap, not the longest prefix, so a narrow board must stand
  // before a wide one. The result points into boards and is valid only while that vector is
  // unchanged.
  for (const RloginBoard& b : boards)
    if (Covers(b, addr)) return &b;
  return nullptr;
}

}  // namespace mp

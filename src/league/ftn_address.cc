// Reading and writing zone:net/node addresses.
#include "league/ftn_address.h"

namespace mp {

namespace {

constexpr uint32_t kMaxPart = 32767;

// A run of 1-5 decimal digits at the front of text, removed from it; nullopt when there is none
// or it is above kMaxPart.
std::optional<uint16_t> TakeNumber(std::string_view& text) {
  size_t n = 0;
  uint32_t value = 0;
  while (n < text.size() && n < 6 && text[n] >= '0' && text[n] <= '9')
    value = value * 10 + (text[n++] - '0');
  if (n == 0 || n > 5 || value > kMaxPart) return std::nullopt;
  text.remove_prefix(n);
  return static_cast<uint16_t>(value);
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  FtnAddress a;
  auto zone = TakeNumber(text);
  if (!zone || *zone == 0 || !TakeChar(text, ':')) return std::nullopt;
  auto net = TakeNumber(text);
  if (!net || !TakeChar(text, '/')) return std::nullopt;
  auto node = TakeNumber(text);
  if (!node) return std::nullopt;
  if (TakeChar(text, '.')) {
    auto point = TakeNumber(text);
    if (!point || *point != 0) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  a.zone = *zone;
  a.net = *net;
  a.node = *node;
  return a;
}

std::string FtnAddressText(const FtnAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

}  // namespace mp

// Outbound folder and file names.
#include "league/bso_names.h"

#include <cstdio>

namespace mp {

// Builds the pieces of outbound paths and .flo lines: the home zone keeps its folder unchanged,
// while another zone's name replaces trailing slashes with a suffix.
std::string OutboundFolderFor(const std::string& outbound, uint16_t homeZone,
                              const FtnAddress& to) {
  if (to.zone == homeZone) return outbound;
  std::string base = outbound;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  char ext[8];
  // The zone is hexadecimal, padded to three digits: zone 10 gives ".00a".
  std::snprintf(ext, sizeof ext, ".%03x", to.zone);
  return base + ext + "/";
}

std::string BsoNodeName(const FtnAddress& to) {
  char name[16];
  std::snprintf(name, sizeof name, "%04x%04x", to.net, to.node);
  return name;
}

std::string FloLineSendAndDelete(const std::string& file) { return "^" + file + "\n"; }

}  // namespace mp

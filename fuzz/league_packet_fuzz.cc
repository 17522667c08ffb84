// Any bytes as a league packet from another board: the reader either refuses them with a reason
// or gives fields that lay out again as exactly the bytes it says were signed; a packet it takes
// never verifies under a key that did not sign it, and merges into a table that reads back as
// written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "league/league_packet.h"
#include "league/league_table.h"
#include "league/packet_signing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mp::ParsedPacket parsed;
  std::string why;
  if (!mp::ParsePacket(bytes, parsed, why)) {
    if (why.empty()) std::abort();  // every refusal says why
    return 0;
  }
  if (size > mp::kMaxPacketBytes || !mp::PacketFieldsError(parsed.packet).empty()) std::abort();
  if (mp::EncodePacketBody(parsed.packet) != parsed.body) std::abort();
  if (parsed.body.size() + mp::kSignatureBytes != size) std::abort();
  static const mp::PublicKey kStranger = mp::GenerateKeyPair().publicKey;
  if (mp::VerifyBody(parsed.body, parsed.signature, kStranger)) std::abort();
  mp::LeagueTable table;
  mp::MergePacket(table, parsed.packet);
  const std::string file = mp::ComposeLeagueTable(table);
  if (mp::ComposeLeagueTable(mp::ParseLeagueTable(file)) != file) std::abort();
  return 0;
}

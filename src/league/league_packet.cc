// Laying out and reading back league packets.
#include "league/league_packet.h"

#include "league/league_date.h"

namespace mp {

namespace {

// Writes a packet's fields as bytes and reads them back in the same order, so EncodePacketBody and
// ParsePacket must change together. ParsePacket takes the bytes through Reader, whose failure mark
// stays set, so being cut short is tested once after the last field. PacketFieldsError then judges
// the values, and out is filled only when it finds nothing. The signature is handed back
// unverified, for the caller to check against the body.
constexpr size_t kDateBytes = 10;

// The low byte goes first: 258 (0x0102) is written as 02 01.
void PutU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// One byte holds the length, so a text over 255 bytes would be written with a wrong length; the
// caps in PacketFieldsError keep it to 40 or less.
void PutText(std::string& out, std::string_view s) {
  out += static_cast<char>(s.size());
  out += s;
}

// A reader over the packet's bytes that never goes past their end: a read beyond it marks the
// reader failed and gives zeros or empty text.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  bool failed() const { return failed_; }
  size_t left() const { return rest_.size(); }
  std::string_view Bytes(size_t n) {
    // Once failed, a shorter read that would still fit is refused too, so later fields cannot be
    // taken from the wrong place.
    if (failed_ || rest_.size() < n) {
      failed_ = true;
      return {};
    }
    std::string_view part = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return part;
  }
  uint64_t Number(size_t n) {
    std::string_view b = Bytes(n);
    uint64_t v = 0;
    // Goes from the last byte to the first because the low byte is stored first: 2C 01 gives
    // 0x012C, 300. A failed read has no bytes and gives 0.
    for (size_t i = b.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[i]);
    return v;
  }
  std::string Text() { return std::string(Bytes(Number(1))); }

 private:
  std::string_view rest_;
  bool failed_ = false;
};

// The cast matters where char is signed: a CP437 byte above 127 would otherwise compare as
// negative and be refused in names.
bool AllOf(std::string_view s, bool (*ok)(unsigned char)) {
  for (char c : s)
    if (!ok(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsTagChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool IsNameByte(unsigned char c) { return c >= 0x20 && c != 0x7f && c != 0xff; }

}  // namespace

bool IsLeagueTag(std::string_view tag) {
  return !tag.empty() && tag.size() <= kMaxTagBytes && AllOf(tag, IsTagChar);
}

bool IsPlayerName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxPlayerNameBytes && AllOf(name, IsNameByte);
}

std::string PacketFieldsError(const LeaguePacket& p) {
  if (p.league.empty() || p.league.size() > kMaxLeagueNameBytes || !AllOf(p.league, IsNameByte))
    return "league name out of range";
  // The parts are 16 bits wide and could hold up to 65535, so a packet can carry values
  // ParseFtnAddress would never give.
  if (p.origin.zone == 0 || p.origin.zone > 32767 || p.origin.net > 32767 || p.origin.node > 32767)
    return "origin address out of range";
  if (!IsLeagueTag(p.tag)) return "board tag out of range";
  if (p.sequence == 0) return "sequence 0";
  if (!DayNumber(p.date)) return "date not a date";
  if (p.players.size() > kMaxPacketPlayers) return "too many players";
  for (const LeaguePlayer& pl : p.players) {
    if (!IsPlayerName(pl.name)) return "player name out of range";
    if (pl.cash < 1 || pl.cash > kMaxLeagueCash) return "cash out of range";
  }
  if (p.billionaires.size() > kMaxPacketBillionaires) return "too many billionaires";
  for (const LeagueBillionaire& b : p.billionaires) {
    if (!IsPlayerName(b.name)) return "billionaire name out of range";
    if (!DayNumber(b.date)) return "billionaire date not a date";
  }
  return "";
}

std::string EncodePacketBody(const LeaguePacket& p) {
  std::string out(kPacketMagic);
  out += static_cast<char>(kPacketVersion);
  PutText(out, p.league);
  PutU16(out, p.origin.zone);
  PutU16(out, p.origin.net);
  PutU16(out, p.origin.node);
  PutText(out, p.tag);
  PutU64(out, p.sequence);
  out += p.date;
  out += static_cast<char>(p.players.size());
  for (const LeaguePlayer& pl : p.players) {
    PutText(out, pl.name);
    // Written as two halves, low one first: 100000 (0x000186A0) becomes A0 86 01 00, which
    // Number(4) reads back.
    const uint32_t cash = static_cast<uint32_t>(pl.cash);
    PutU16(out, cash & 0xffff);
    PutU16(out, cash >> 16);
  }
  out += static_cast<char>(p.billionaires.size());
  for (const LeagueBillionaire& b : p.billionaires) {
    PutText(out, b.name);
    out += b.date;
  }
  return out;
}

bool ParsePacket(std::string_view bytes, ParsedPacket& out, std::string& why) {
  if (bytes.size() > kMaxPacketBytes) {
    why = "oversized (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  // The least is 4 + 1 + 64 = 69 bytes: magic, version and signature.
  if (bytes.size() < kPacketMagic.size() + 1 + kSignatureBytes) {
    why = "truncated";
    return false;
  }
  Reader r(bytes);
  if (r.Bytes(kPacketMagic.size()) != kPacketMagic) {
    why = "not a league packet";
    return false;
  }
  // Checked before any other field, since the layout read below holds for this version only.
  if (const uint64_t version = r.Number(1); version != kPacketVersion) {
    why = "unknown version " + std::to_string(version);
    return false;
  }
  LeaguePacket p;
  p.league = r.Text();
  p.origin.zone = static_cast<uint16_t>(r.Number(2));
  p.origin.net = static_cast<uint16_t>(r.Number(2));
  p.origin.node = static_cast<uint16_t>(r.Number(2));
  p.tag = r.Text();
  p.sequence = r.Number(8);
  p.date = std::string(r.Bytes(kDateBytes));
  // The counts are checked before anything is read for them, so no count makes the reader loop
  // past its caps.
  const size_t players = r.Number(1);
  if (players > kMaxPacketPlayers) {
    why = "too many players";
    return false;
  }
  for (size_t i = 0; i < players && !r.failed(); ++i) {
    LeaguePlayer pl;
    pl.name = r.Text();
    // A value with its top bit set turns negative here and is refused by the cash check in
    // PacketFieldsError.
    pl.cash = static_cast<int32_t>(static_cast<uint32_t>(r.Number(4)));
    p.players.push_back(std::move(pl));
  }
  const size_t billionaires = r.Number(1);
  if (billionaires > kMaxPacketBillionaires) {
    why = "too many billionaires";
    return false;
  }
  for (size_t i = 0; i < billionaires && !r.failed(); ++i) {
    LeagueBillionaire b;
    b.name = r.Text();
    b.date = std::string(r.Bytes(kDateBytes));
    p.billionaires.push_back(std::move(b));
  }
  // Must be measured before the signature is read: with 64 of 200 bytes left, the body is the
  // first 136.
  const size_t bodyBytes = bytes.size() - r.left();
  std::string_view signature = r.Bytes(kSignatureBytes);
  // Comes before the field checks, so a packet cut short is reported as truncated and not by some
  // field left empty.
  if (r.failed()) {
    why = "truncated";
    return false;
  }
  if (r.left() != 0) {
    why = std::to_string(r.left()) + " bytes after the signature";
    return false;
  }
  if (std::string e = PacketFieldsError(p); !e.empty()) {
    why = e;
    return false;
  }
  out.packet = std::move(p);
  // Body and signature point into the caller's bytes, which must stay alive and unchanged while
  // out is used.
  out.body = bytes.substr(0, bodyBytes);
  out.signature = signature;
  return true;
}

}  // namespace mp

// League packets: what the sender lays out reads back field for field, and the reader refuses
// every kind of damage with a reason, never reading past the bytes it was given; a signature
// holds only for the bytes and the key it was made with.
#include "league/league_packet.h"

#include <gtest/gtest.h>

#include <string>

#include "league/packet_signing.h"

namespace mp {
namespace {

// Builds the valid packet that the layout, damage, range and signature tests start from. The first
// two encode it, append a block of 'S' bytes where the signature goes and hand the whole to the
// parser, which splits the signature off without checking it. The signing tests use the body
// alone, with freshly generated keys. Offsets in the damage cases are counted from these fields,
// so a name, tag or date of another length here shifts them.
LeaguePacket SamplePacket() {
  LeaguePacket p;
  p.league = "FUNNY MONEY";
  p.origin = {1, 100, 2};
  p.tag = "BBSA";
  // Eight different bytes, so a wrong byte order would show in the encoded head.
  p.sequence = 0x0102030405060708ull;
  p.date = "12-25-2026";
  // The cash values 999999999 and 1 are the two ends of the accepted range, and the second name
  // has a byte above 0x7f and a comma, both of which must pass.
  p.players = {{"BOB", 12500}, {"JOS\x82, JR", 999999999}, {"AL", 1}};
  p.billionaires = {{"MIDAS", "12-01-2026"}};
  return p;
}

TEST(LeaguePacket, TheLayoutReadsBackAsWritten) {
  const LeaguePacket p = SamplePacket();
  ASSERT_EQ(PacketFieldsError(p), "");
  const std::string body = EncodePacketBody(p);
  // The head by hand: magic, version, the league's name, the origin 1:100/2, the tag, the
  // sequence little-endian, the date, three players, the first one's name and cash (12500 =
  // 0x30d4).
  const std::string head = std::string(
                               "MPLG\x01\x0b"
                               "FUNNY MONEY\x01\x00\x64\x00\x02\x00\x04"
                               "BBSA",
                               28) +
                           std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8) + "12-25-2026" +
                           std::string(
                               "\x03\x03"
                               "BOB\xd4\x30\x00\x00",
                               9);
  // The literals break off after \x04 and \x03 because a hex escape swallows every hex digit that
  // follows, and the B of BBSA or BOB is one. Their explicit lengths keep the zero bytes, at which
  // a plain C string would end.
  EXPECT_EQ(body.substr(0, head.size()), head);
  const std::string bytes = body + std::string(kSignatureBytes, 'S');
  ParsedPacket parsed;
  std::string why;
  ASSERT_TRUE(ParsePacket(bytes, parsed, why)) << why;
  EXPECT_EQ(parsed.packet, p);
  EXPECT_EQ(parsed.body, body);
  EXPECT_EQ(parsed.signature, std::string(kSignatureBytes, 'S'));
}

TEST(LeaguePacket, DamageIsRefusedWithItsReason) {
  const std::string body = EncodePacketBody(SamplePacket());
  const std::string good = body + std::string(kSignatureBytes, 'S');
  auto with = [&](size_t at, char byte) {
    std::string b = good;
    b[at] = byte;
    return b;
  };
  // The terms are magic, version, league name with its length byte, three 2-byte origin numbers,
  // tag with its length byte, sequence and date: 46 in all. So players + 2 is the first letter of
  // the first name, after its length, and players - 10 is the start of the date.
  const size_t players = 4 + 1 + 12 + 6 + 5 + 8 + 10;  // the offset of the player count
  // The 9-byte tag is followed by enough zero bytes for the sequence, the date, two empty lists
  // and a signature, so it is refused for the tag and not for missing bytes.
  const struct {
    const char* what;
    std::string bytes;
    std::string reason;  // the start of the reason
  } kCases[] = {
      {"empty", "", "truncated"},
      {"cut in the signature", good.substr(0, good.size() - 1), "truncated"},
      {"cut in the last date", body.substr(0, body.size() - 5), "truncated"},
      {"a byte after the signature", good + "x", "1 bytes after the signature"},
      {"another magic", with(0, 'X'), "not a league packet"},
      {"version 2", with(4, '\x02'), "unknown version 2"},
      {"51 players", with(players, '\x33'), "too many players"},
      {"a name with ESC", with(players + 2, '\x1b'), "player name out of range"},
      {"tag of 9 bytes",
       std::string("MPLG\x01\x01X\x01\x00\x01\x00\x01\x00\x09"
                   "ABCDEFGHI",
                   23) +
           std::string(8 + 10 + 2 + kSignatureBytes, '\0'),
       "board tag out of range"},
      {"oversized", good + std::string(kMaxPacketBytes, '\0'), "oversized"},
      {"date not a date",
       [&] {
         std::string b = good;
         b.replace(players - 10, 10, "02-30-2026");
         return b;
       }(),
       "date not a date"},
  };
  for (const auto& c : kCases) {
    ParsedPacket parsed;
    std::string why;
    EXPECT_FALSE(ParsePacket(c.bytes, parsed, why)) << c.what;
    // A backward search from position 0 can match only there, so this tests how the reason starts
    // and leaves its end free.
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << c.what << ": " << why;
  }
}

TEST(LeaguePacket, FieldsOutOfRangeAreNamed) {
  const struct {
    const char* what;
    void (*spoil)(LeaguePacket&);
    const char* error;
  } kCases[] = {
      {"cash 0", [](LeaguePacket& p) { p.players[0].cash = 0; }, "cash out of range"},
      {"cash a billion", [](LeaguePacket& p) { p.players[0].cash = 1000000000; },
       "cash out of range"},
      {"sequence 0", [](LeaguePacket& p) { p.sequence = 0; }, "sequence 0"},
      {"41-byte name", [](LeaguePacket& p) { p.players[0].name = std::string(41, 'A'); },
       "player name out of range"},
      {"DEL in a name", [](LeaguePacket& p) { p.billionaires[0].name = "A\x7f"; },
       "billionaire name out of range"},
      {"26 billionaires",
       [](LeaguePacket& p) {
         p.billionaires.assign(26, {"X", "01-01-2026"});
       },
       "too many billionaires"},
      {"tag with a dash", [](LeaguePacket& p) { p.tag = "BB-A"; }, "board tag out of range"},
      {"zone 0", [](LeaguePacket& p) { p.origin.zone = 0; }, "origin address out of range"},
  };
  for (const auto& c : kCases) {
    // A fresh copy for each case, so the error can only come from the one field it spoils.
    LeaguePacket p = SamplePacket();
    c.spoil(p);
    EXPECT_EQ(PacketFieldsError(p), c.error) << c.what;
  }
}

TEST(PacketSigning, ASignatureHoldsOnlyForItsBytesAndKey) {
  const KeyPair a = GenerateKeyPair(), b = GenerateKeyPair();
  EXPECT_EQ(PublicKeyOf(a.secretKey), a.publicKey);
  const std::string body = EncodePacketBody(SamplePacket());
  const std::string sig = SignBody(body, a.secretKey);
  ASSERT_EQ(sig.size(), kSignatureBytes);
  EXPECT_TRUE(VerifyBody(body, sig, a.publicKey));
  EXPECT_FALSE(VerifyBody(body, sig, b.publicKey)) << "another board's key";
  std::string changed = body;
  // Flipping a bit, unlike storing a fixed value, is sure to change the byte.
  changed[changed.size() - 20] ^= 1;
  EXPECT_FALSE(VerifyBody(changed, sig, a.publicKey)) << "one bit of the body";
  EXPECT_FALSE(VerifyBody(body, sig.substr(1), a.publicKey)) << "a short signature";
}

TEST(PacketSigning, KeysGoThroughHexadecimal) {
  const KeyPair k = GenerateKeyPair();
  const std::string hex = HexText(k.publicKey);
  EXPECT_EQ(hex.size(), 64u);
  EXPECT_EQ(PublicKeyFromHex(hex), k.publicKey);
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(PublicKeyFromHex(upper), k.publicKey);
  EXPECT_EQ(SecretKeyFromHex(HexText(k.secretKey)), k.secretKey);
  EXPECT_FALSE(PublicKeyFromHex(hex.substr(1)));
  // Still 64 characters, so the refusal is due to the g and not to the length.
  EXPECT_FALSE(PublicKeyFromHex(hex.substr(1) + "g"));
  EXPECT_FALSE(SecretKeyFromHex(hex));
  // The bytes not listed are zero. The first four show lower-case digits and a leading zero kept,
  // 0x0f giving 0f.
  EXPECT_EQ(HexText(PublicKey{0x00, 0x0f, 0xa0, 0xff}).substr(0, 8), "000fa0ff");
}

}  // namespace
}  // namespace mp

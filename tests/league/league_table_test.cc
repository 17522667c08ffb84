// The league's standings: LEAGUE.DAT reads back as written (names with blanks and commas
// included), a packet replaces its board's players and adds its billionaires, only the
// billionaires added since the last packet are new, and the ranking across boards.
#include "league/league_table.h"

#include <gtest/gtest.h>

#include "league/bso_names.h"
#include "league/ftn_address.h"
#include "league/league_date.h"

namespace mp {
namespace {

// Makes the packets that the table tests merge, with the league and date fixed because no test
// here varies them. After merging, those tests look at the boards, at the text composed from them
// or at the rankings drawn across them. The order of merging matters, since a later packet
// replaces a board's players and equal balances rank by board order. The remaining tests give
// their input directly, to check new billionaires, node addresses, outbound names and calendar
// dates.
LeaguePacket Packet(FtnAddress from, const char* tag, uint64_t seq,
                    std::vector<LeaguePlayer> players,
                    std::vector<LeagueBillionaire> billionaires = {}) {
  LeaguePacket p;
  p.league = "L";
  p.origin = from;
  p.tag = tag;
  p.sequence = seq;
  p.date = "12-25-2026";
  p.players = std::move(players);
  p.billionaires = std::move(billionaires);
  return p;
}

TEST(LeagueTable, TheFileReadsBackAsWritten) {
  LeagueTable t;
  // The second name starts with a blank, so its line in the file has two in a row: one ends the
  // cash field, the other belongs to the name.
  MergePacket(t, Packet({1, 100, 2}, "BBSA", 7, {{"BOB", 650}, {" JOS, JR", 300}},
                        {{"MIDAS", "12-01-2026"}}));
  MergePacket(t, Packet({2, 5, 0}, "B2", 9, {}));
  // Set by hand; the list of those already sent is kept apart from the billionaires and gets SENT
  // lines of its own.
  t.boards[0].sent = {{"MIDAS", "12-01-2026"}};
  const std::string file = ComposeLeagueTable(t);
  EXPECT_EQ(
      file,
      "BOARD 1:100/2 BBSA 7 12-25-2026\r\nPLAYER 650 BOB\r\nPLAYER 300  JOS, JR\r\n"
      "BILLIONAIRE 12-01-2026 MIDAS\r\nSENT 12-01-2026 MIDAS\r\nBOARD 2:5/0 B2 9 12-25-2026\r\n");
  EXPECT_EQ(ComposeLeagueTable(ParseLeagueTable(file)), file);
  // Lines of no known form, and a second block for one address, are passed over.
  EXPECT_EQ(ComposeLeagueTable(ParseLeagueTable("PLAYER 5 EARLY\nJUNK\n" + file +
                                                "BOARD 1:100/2 X 1 d\nPLAYER x Y\n")),
            file);
}

TEST(LeagueTable, APacketReplacesPlayersAndAddsBillionaires) {
  LeagueTable t;
  MergePacket(t, Packet({1, 1, 2}, "A", 1, {{"BOB", 650}}, {{"M1", "12-01-2026"}}));
  MergePacket(t, Packet({1, 1, 2}, "A", 2, {{"ANN", 900}}, {{"M2", "12-02-2026"}}));
  ASSERT_EQ(t.boards.size(), 1u);
  EXPECT_EQ(t.boards[0].sequence, 2u);
  EXPECT_EQ(t.boards[0].players, (std::vector<LeaguePlayer>{{"ANN", 900}}));
  EXPECT_EQ(t.boards[0].billionaires,
            (std::vector<LeagueBillionaire>{{"M1", "12-01-2026"}, {"M2", "12-02-2026"}}));
  // With the list held to its cap, the entry added last must still be at the back.
  std::vector<LeagueBillionaire> many(30, {"X", "12-03-2026"});
  many.back().name = "LAST";
  MergePacket(t, Packet({1, 1, 2}, "A", 3, {}, many));
  EXPECT_EQ(t.boards[0].billionaires.size(), kKeptBoardBillionaires);
  EXPECT_EQ(t.boards[0].billionaires.back().name, "LAST");
}

TEST(LeagueTable, OnlyBillionairesAddedSinceTheLastPacketAreNew) {
  using L = std::vector<LeagueBillionaire>;
  const LeagueBillionaire a{"A", "01-01-2026"}, b{"B", "01-02-2026"}, c{"C", "01-03-2026"},
      d{"D", "01-04-2026"};
  // Each fresh list is what remains of current after the longest run that both ends sent and
  // begins current. With sent a b c and current b c d, that run is b c, and d is new. Merely
  // looking each entry up in sent would fail the case of the same name twice, where the third a is
  // new.
  const struct {
    const char* what;
    L sent, current, fresh;
  } kCases[] = {
      {"first packet", {}, {a, b}, {a, b}},
      {"nothing added", {a, b}, {a, b}, {}},
      {"one added", {a, b}, {a, b, c}, {c}},
      {"oldest dropped, one added", {a, b, c}, {b, c, d}, {d}},
      {"the same name twice", {a, a}, {a, a, a}, {a}},
      {"everything sent dropped", {a, b}, {c, d}, {c, d}},
      {"list emptied", {a}, {}, {}},
  };
  for (const auto& k : kCases) EXPECT_EQ(NewBillionaires(k.sent, k.current), k.fresh) << k.what;
}

TEST(LeagueTable, TheRankingCrossesBoards) {
  LeagueTable t;
  MergePacket(t, Packet({1, 1, 1}, "HUB", 1, {{"H1", 5000}, {"H2", 700}}, {{"OLD", "11-30-2026"}}));
  MergePacket(t, Packet({1, 1, 2}, "A", 1, {{"A1", 9000}, {"A2", 700}, {"A3", 1}},
                        {{"NEW", "12-24-2026"}}));
  std::vector<LeaguePlayer> twelve;
  // Cash rises from 100 to 111, so these players must be reordered: after A1, H1, H2 and A2, six
  // places are left for B11 down to B6.
  for (int i = 0; i < 12; ++i) twelve.push_back({"B" + std::to_string(i), 100 + i});
  MergePacket(t, Packet({1, 1, 3}, "B", 1, twelve, {{"MID", "12-01-2026"}}));
  const auto top = LeagueTopTen(t);
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0].name, "A1");
  EXPECT_EQ(top[1].name, "H1");
  // Equal balances keep the boards' order.
  EXPECT_EQ(top[2].name, "H2");
  EXPECT_EQ(top[2].tag, "HUB");
  EXPECT_EQ(top[3].name, "A2");
  EXPECT_EQ(top[4].name, "B11");
  EXPECT_EQ(top[9].name, "B6");
  // The boards were merged as OLD, NEW, MID, but the hall runs by date, the earliest first.
  const auto hall = LeagueBillionaires(t);
  ASSERT_EQ(hall.size(), 3u);
  EXPECT_EQ(hall[0].name, "OLD");
  EXPECT_EQ(hall[1].name, "MID");
  EXPECT_EQ(hall[1].tag, "B");
  EXPECT_EQ(hall[2].name, "NEW");
}

TEST(FtnAddress, ReadAndWritten) {
  // Net and node may be 0 but the zone may not, and 32767 passes where 32768 fails. A point of 0
  // is dropped, while point 5 is refused.
  const struct {
    const char* text;
    bool ok;
    FtnAddress a;
  } kCases[] = {
      {"1:100/2", true, {1, 100, 2}},
      {"2:5020/52.0", true, {2, 5020, 52}},
      {"32767:0/0", true, {32767, 0, 0}},
      {"0:1/1", false, {}},
      {"1:1", false, {}},
      {"1:1/1.5", false, {}},
      {"1:32768/1", false, {}},
      {"1:1/1@fidonet", false, {}},
      {" 1:1/1", false, {}},
      {"1:/1", false, {}},
      {"999999:1/1", false, {}},
  };
  for (const auto& c : kCases) {
    auto a = ParseFtnAddress(c.text);
    EXPECT_EQ(a.has_value(), c.ok) << c.text;
    // Refused text has no address to compare; its {} in the table is only a filler.
    if (a && c.ok) {
      EXPECT_EQ(*a, c.a) << c.text;
    }
  }
  EXPECT_EQ(FtnAddressText({2, 5020, 52}), "2:5020/52");
}

TEST(BsoNames, TheOutboundOfEachZone) {
  // Net and node take four hexadecimal digits each: 100 is 0064.
  EXPECT_EQ(BsoNodeName({1, 100, 2}), "00640002");
  EXPECT_EQ(BsoNodeName({1, 0xabcd, 0x7fff}), "abcd7fff");
  // The home zone, here 1, uses the folder as given. For zones 2 and 300 the zone goes before the
  // last slash as three hexadecimal digits, so 300 becomes 12c.
  EXPECT_EQ(OutboundFolderFor("/ftn/outbound/", 1, {1, 5, 5}), "/ftn/outbound/");
  EXPECT_EQ(OutboundFolderFor("/ftn/outbound/", 1, {2, 5, 5}), "/ftn/outbound.002/");
  EXPECT_EQ(OutboundFolderFor("/ftn/outbound/", 1, {300, 5, 5}), "/ftn/outbound.12c/");
  EXPECT_EQ(FloLineSendAndDelete("/d/LEAGUE.OUT/1-1-1/A-1.mpl"), "^/d/LEAGUE.OUT/1-1-1/A-1.mpl\n");
}

TEST(LeagueDate, DayNumbersOfRealDates) {
  EXPECT_EQ(DayNumber("01-01-1970"), std::nullopt) << "before 1980";
  // Days since 01-01-1970: ten years of 365 days plus the leap days of 1972 and 1976.
  EXPECT_EQ(DayNumber("01-01-1980"), 3652);
  EXPECT_EQ(DayNumber("03-01-2024").value() - DayNumber("02-28-2024").value(), 2) << "a leap year";
  // 2100 divides by 100 but not by 400, so it has no February 29.
  EXPECT_EQ(DayNumber("03-01-2100").value() - DayNumber("02-28-2100").value(), 1)
      << "not a leap year";
  EXPECT_EQ(DayNumber("12-25-2026"), 20812);
  // The last of these has a letter O in its year instead of a zero.
  for (const char* bad : {"02-29-2026", "13-01-2026", "00-10-2026", "12-32-2026", "12/25/2026",
                          "1-25-2026", "12-25-2O26"})
    EXPECT_EQ(DayNumber(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace mp

// The members file and the [league] settings: what each accepts, and the line and key named for
// what it refuses.
#include "league/league_members.h"

#include <gtest/gtest.h>

#include "league/league_settings.h"

namespace mp {
namespace {

// A well-formed key as the members file spells it: 64 hexadecimal digits, two to a byte.
const std::string kKey(64, 'a');

TEST(LeagueMembers, LinesAndRefusals) {
  std::vector<LeagueMember> m;
  std::string why;
  // One input mixes a comment, an empty line, CRLF and LF ends, leading blanks, a tab between
  // fields and upper-case digits; only the two member lines may reach m.
  ASSERT_TRUE(ParseMembers("# the league\r\n1:100/1 HUB " + kKey + "\r\n\r\n  1:100/2\tBBSA  " +
                               std::string(64, 'B') + "\n",
                           m, why))
      << why;
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].address, (FtnAddress{1, 100, 2}));
  EXPECT_EQ(m[1].tag, "BBSA");
  EXPECT_EQ(m[1].publicKey[0], 0xbb);
  // The pointer is into m itself, not to a copy, so it holds only until m is next changed.
  EXPECT_EQ(FindMember(m, {1, 100, 2}), &m[1]);
  EXPECT_EQ(FindMember(m, {1, 100, 3}), nullptr);
  EXPECT_EQ(MemberLine({1, 100, 1}, "HUB", m[0].publicKey), "1:100/1 HUB " + kKey);

  const struct {
    std::string content;
    std::string why;
  } kBad[] = {
      {"1:100/1 HUB", "line 1: not \"address tag public-key\""},
      {"\n1:100 HUB " + kKey, "line 2: bad address '1:100'"},
      {"1:100/1 TOOLONGTAG " + kKey, "line 1: bad tag 'TOOLONGTAG' (1-8 letters and digits)"},
      {"1:100/1 HUB " + kKey.substr(2), "line 1: bad public key (64 hexadecimal digits)"},
      {"1:100/1 HUB " + kKey + "\n1:100/1 TWO " + kKey, "line 2: address or tag listed twice"},
      {"1:100/1 HUB " + kKey + "\n1:100/2 HUB " + kKey, "line 2: address or tag listed twice"},
  };
  for (const auto& c : kBad) {
    EXPECT_FALSE(ParseMembers(c.content, m, why)) << c.content;
    EXPECT_EQ(why, c.why);
  }
}

TEST(LeagueConfig, CheckedAndMadeAbsolute) {
  // The values go by position, the last four being outbound, inbound, key and members; relative
  // and absolute paths are mixed on purpose.
  const LeagueSettings good{"FUNNY MONEY", "1:100/2",     "BBSA",       "1:100/1",
                            "ftn/out",     "/var/ftn/in", "league.key", "/etc/moonpurse/members"};
  LeagueConfig s;
  std::string why;
  ASSERT_TRUE(CheckLeagueConfig(good, "/bbs/door/", s, why)) << why;
  // A relative path is joined to the given directory and an absolute one kept; folders gain a
  // closing slash, files do not.
  EXPECT_EQ(s.outbound, "/bbs/door/ftn/out/");
  EXPECT_EQ(s.inbound, "/var/ftn/in/");
  EXPECT_EQ(s.key, "/bbs/door/league.key");
  EXPECT_EQ(s.members, "/etc/moonpurse/members");
  EXPECT_FALSE(s.IsHub());
  // A board is the hub when its own address equals the hub's.
  LeagueSettings hub = good;
  hub.address = "1:100/1";
  ASSERT_TRUE(CheckLeagueConfig(hub, "/d/", s, why));
  EXPECT_TRUE(s.IsHub());

  const struct {
    void (*spoil)(LeagueSettings&);
    const char* why;
  } kBad[] = {
      {[](LeagueSettings& t) { t.members.clear(); }, "[league] members is not set"},
      {[](LeagueSettings& t) { t.address = "1:100"; },
       "[league] address: '1:100' is not zone:net/node"},
      {[](LeagueSettings& t) { t.hub = "hub"; }, "[league] hub: 'hub' is not zone:net/node"},
      {[](LeagueSettings& t) { t.tag = "BBS A"; },
       "[league] tag: 'BBS A' is not 1-8 letters and digits"},
      {[](LeagueSettings& t) { t.name = std::string(33, 'N'); },
       "[league] name: at most 32 printable characters"},
      {[](LeagueSettings& t) { t.name = "A\tB"; },
       "[league] name: at most 32 printable characters"},
  };
  for (const auto& c : kBad) {
    // Each case spoils a fresh copy, so the reason can come from that one setting only.
    LeagueSettings t = good;
    c.spoil(t);
    EXPECT_FALSE(CheckLeagueConfig(t, "/d/", s, why));
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace mp

// The listed boards: what a board's text may be, and which peer addresses each one lets in.
#include "host/rlogin_boards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mp {
namespace {

PeerAddress Peer(const std::string& host) {
  ListenAddress a;
  EXPECT_TRUE(
      ParseListenAddress(host.find(':') == std::string::npos ? host + ":0" : "[" + host + "]:0", a))
      << host;
  return a.addr;
}

TEST(RloginBoards, BoardTextsAreReadOrRefused) {
  struct Row {
    const char* text;
    bool good;
    const char* tag;
    int prefix;
  };
  // A text without a slash gets the full width of its address family as prefix, 32 or 128, and a
  // lower-case tag comes back in capitals.
  const Row rows[] = {
      {"BBS1=127.0.0.1", true, "BBS1", 32},
      {"bbs1=127.0.0.1", true, "BBS1", 32},
      {"HUB=10.1.0.0/16", true, "HUB", 16},
      {"ALL=0.0.0.0/0", true, "ALL", 0},
      {"V6=2001:db8::/32", true, "V6", 32},
      {"LOOP6=::1", true, "LOOP6", 128},
      {"ABCDEFGH=127.0.0.1", true, "ABCDEFGH", 32},
      {"ABCDEFGHI=127.0.0.1", false, "", 0},  // nine characters
      {"=127.0.0.1", false, "", 0},
      {"B-1=127.0.0.1", false, "", 0},
      {"../X=127.0.0.1", false, "", 0},
      {"BBS1", false, "", 0},
      {"BBS1=localhost", false, "", 0},  // no names
      {"BBS1=127.0.0.1/33", false, "", 0},
      {"BBS1=127.0.0.1/", false, "", 0},
      {"BBS1=127.0.0.1/-1", false, "", 0},
      {"BBS1=10.1.2.3/16", false, "", 0},  // bits beyond the prefix
      {"BBS1=2001:db8::1/129", false, "", 0},
  };
  for (const Row& r : rows) {
    std::string why;
    std::optional<RloginBoard> b = ParseRloginBoard(r.text, why);
    ASSERT_EQ(b.has_value(), r.good) << r.text;
    // A reason is given exactly when the text is refused.
    EXPECT_EQ(why.empty(), r.good) << r.text << ": " << why;
    if (b) {
      EXPECT_EQ(b->tag, r.tag) << r.text;
      EXPECT_EQ(b->prefix, r.prefix) << r.text;
    }
  }
}

TEST(RloginBoards, EachPeerFindsTheFirstBoardThatHoldsIt) {
  std::vector<RloginBoard> boards;
  for (const char* text :
       {"ONE=127.0.0.1", "NET=10.1.0.0/16", "SIX=2001:db8:1::/48", "ANY4=0.0.0.0/0"}) {
    std::string why;
    // Dereferenced unchecked, so each text above must be well formed.
    boards.push_back(*ParseRloginBoard(text, why));
  }
  struct Row {
    const char* peer;
    const char* tag;  // "" for none
  };
  const Row rows[] = {
      {"127.0.0.1", "ONE"},          {"10.1.255.7", "NET"}, {"10.2.0.1", "ANY4"},
      {"2001:db8:1:ffff::9", "SIX"}, {"2001:db8:2::1", ""}, {"::1", ""},
      {"::ffff:127.0.0.1", ""},  // a mapped address is an IPv6 peer
  };
  for (const Row& r : rows) {
    const RloginBoard* b = BoardFor(boards, Peer(r.peer));
    EXPECT_EQ(b ? b->tag : "", r.tag) << r.peer;
  }
  boards.pop_back();
  EXPECT_EQ(BoardFor(boards, Peer("10.2.0.1")), nullptr);
  EXPECT_EQ(BoardFor({}, Peer("127.0.0.1")), nullptr);
}

}  // namespace
}  // namespace mp

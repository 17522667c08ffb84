// PLAYERS.DAT: what reads back, what is refused as malformed, the password hashes, and the
// sysop's forgetting of one password.
#include "bank/players_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "bank/password_hash.h"
#include "common/run_error.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

// Checks the players file first as bytes in memory, composed and parsed again, and then as a real
// file changed through UpdatePlayers and ForgetPassword. Sample feeds the round trip, the
// cut-short record and the forgetting test, so a change to its names or times has to be carried
// into the literals there. The password and clock tests stand alone and need no file.
PlayerRecords Sample() {
  return {{"ALICE", HashPassword("open sesame"), "192.0.2.7", 1798200000, 0, 0},
          {"BOB, JR", "", "2001:db8:1:2:0:0:0:0/64", 1798200100, 4, 1798200200}};
}

TEST(PlayersFile, ReadsBackWhatItWrites) {
  const PlayerRecords in = Sample();
  const std::string bytes = ComposePlayersFile(in);
  EXPECT_EQ(bytes.substr(0, 7), "ALICE\r\n");
  PlayerRecords out = ParsePlayersFile(bytes);
  ASSERT_EQ(out.size(), 2u);
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out[i].name, in[i].name);
    EXPECT_EQ(out[i].secret, in[i].secret);
    EXPECT_EQ(out[i].network, in[i].network);
    EXPECT_EQ(out[i].registeredAt, in[i].registeredAt);
    EXPECT_EQ(out[i].failures, in[i].failures);
    EXPECT_EQ(out[i].lastFailureAt, in[i].lastFailureAt);
  }
  // An empty file means no players, not a malformed file.
  EXPECT_TRUE(ParsePlayersFile("").empty());
}

TEST(PlayersFile, AMalformedFileIsAnError) {
  const std::string good = ComposePlayersFile(Sample());
  // The first row loses the last of BOB's six fields. The later rows each spoil one field of a
  // single record; their empty password line is not the fault, since Sample's second record has
  // one too and reads back.
  const std::string rows[] = {
      good.substr(0, good.rfind(" 1798200200 ")),                  // a record cut short
      "ALICE\r\nplaintext\r\n192.0.2.7\r\n 1 \r\n 0 \r\n 0 \r\n",  // a password kept in the clear
      "ALICE\r\n\r\n192.0.2.7\r\n one \r\n 0 \r\n 0 \r\n",         // a number that is none
      "ALICE\r\n\r\n192.0.2.7\r\n 1 \r\n -2 \r\n 0 \r\n",          // a negative count
      "ALICE\r\n\r\n192.0.2.7\r\n 1 \r\n \r\n 0 \r\n",             // an empty number
  };
  for (const std::string& bytes : rows) {
    SCOPED_TRACE(bytes);
    try {
      ParsePlayersFile(bytes);
      // Without this, a row that parses without throwing would pass unnoticed.
      ADD_FAILURE() << "read as good";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kErrBadRecordNumber);
    }
  }
}

TEST(PlayersFile, PasswordsAreHashedSaltedAndChecked) {
  const std::string a = HashPassword("Open Sesame"), b = HashPassword("Open Sesame");
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(a.rfind("$argon2id$", 0), 0u) << a;
  EXPECT_NE(a, b);  // a salt of its own
  EXPECT_EQ(a.find("Open Sesame"), std::string::npos);
  EXPECT_TRUE(PasswordMatches(a, "Open Sesame"));
  EXPECT_TRUE(PasswordMatches(b, "Open Sesame"));
  // Near misses: another case, a trailing blank, nothing at all, and the last letter missing.
  for (const char* wrong : {"open sesame", "Open Sesame ", "", "Open Sesam"})
    EXPECT_FALSE(PasswordMatches(a, wrong)) << wrong;
  EXPECT_FALSE(PasswordMatches("", "Open Sesame"));
  EXPECT_FALSE(PasswordMatches("$argon2id$garbage", "Open Sesame"));
}

TEST(PlayersFile, ForgettingClearsOnePasswordAndTheFileStaysPrivate) {
  test::ScratchDir dir;
  const std::string data = dir.path + "/";
  UpdatePlayers(data, [](PlayerRecords& r) {
    r = Sample();
    // Sample gives ALICE 0 failures, so the reset checked below would show nothing without this.
    r[0].failures = 5;
    return true;
  });
  struct stat st {};
  ASSERT_EQ(::stat((data + "PLAYERS.DAT").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(ForgetPassword(data, "CAROL"));
  EXPECT_TRUE(ForgetPassword(data, "ALICE"));
  PlayerRecords after = ReadPlayers(data);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].secret, "");
  EXPECT_EQ(after[0].failures, 0);
  EXPECT_EQ(after[0].registeredAt, 1798200000);  // still the name it was: not a new one
  EXPECT_EQ(after[1].name, "BOB, JR");
  // The starting second itself counts: ALICE registered at 1798200000 is found from then, but not
  // from one second later. BOB, JR is on another network and is not counted.
  EXPECT_EQ(NamesRegisteredSince(after, "192.0.2.7", 1798200000), 1);
  EXPECT_EQ(NamesRegisteredSince(after, "192.0.2.7", 1798200001), 0);
}

TEST(PlayersFile, EpochSecondsOfTheWallClock) {
  EXPECT_EQ(EpochSeconds({1970, 1, 1, 0}), 0);
  // Midnight after the leap day is 951868800; 61 seconds are added and the half is dropped.
  EXPECT_EQ(EpochSeconds({2000, 3, 1, 61.5}), 951868861);
  EXPECT_EQ(EpochSeconds({2026, 12, 25, 3600}), 1798160400);
}

}  // namespace
}  // namespace mp

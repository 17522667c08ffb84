// Players of the door's own listeners over the real binary: a name is played only with its
// password, wrong ones are refused and slow further tries, a sysop can make the door forget one,
// a flood of new names from one network cannot push the real players out of the score table, and
// a malformed players file ends the visit through the error trap.
#include "visit/player_secret.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "bank/score_file.h"
#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/prompts.h"

namespace mp::test {
namespace {

using namespace std::string_literals;

// Eleven characters, inside the 4 to 16 the door accepts. The mixed case matters: the tests guess
// it in lower case and later search the files and the log for "Sesame".
const std::string kPassword = "Open Sesame";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// A caller of the listener who has typed its name; mark is left after the name prompt.
struct HostCaller {
  // A constructor cannot use gtest's ASSERT macros, so the outcome goes into typed for the test to
  // check. If the notice never comes, the name is not sent.
  HostCaller(int port, const std::string& name) : c(port) {
    c.telnet = true;
    typed = c.WaitFor(kNotice);
    c.Send("\r");
    typed = typed && c.Answer(kNamePrompt, name + "\r", mark);
  }
  NetCaller c;
  // An offset into c.got. Later waits start from it, so text from before the name was typed cannot
  // satisfy them.
  size_t mark = 0;
  bool typed = false;
};

// The steps share one data directory and depend on their order: alice registers, three wrong
// guesses are recorded against her name, she gets in all the same, and only then is her password
// forgotten.
TEST(PlayerSecret, ANameIsPlayedOnlyWithItsPassword) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  {
    HostCaller alice(listener.port(), "alice");
    ASSERT_TRUE(alice.typed) << alice.c.got;
    ASSERT_TRUE(alice.c.ChoosePassword(kPassword)) << alice.c.got;
    ASSERT_TRUE(alice.c.WaitFor(kMenuPrompt, 10000, alice.mark));
    alice.c.Send("7");
    ASSERT_TRUE(alice.c.WaitForClose());
  }
  const std::string scores = dir.Read("SCORES.DAT");
  // Twelve characters are the name (5), CR LF (2) and " 500 " (5): the name typed as "alice" is
  // stored in capitals, with the newcomer's balance.
  ASSERT_EQ(scores.substr(0, 12), "ALICE\r\n 500 ");

  // Someone else types the name: three wrong passwords, each refused, then the goodbye.
  {
    HostCaller thief(listener.port(), "Alice");
    ASSERT_TRUE(thief.typed);
    // The near misses differ from the password only in case or by one added character, so a
    // comparison that folds case or stops early would let one in.
    for (const char* guess : {"open sesame", "Open Sesame!", "alice"}) {
      ASSERT_TRUE(thief.c.Answer("PASSWORD:  ", std::string(guess) + "\r", thief.mark))
          << thief.c.got;
      // Skips all that has arrived, so the next round needs a fresh prompt and not the one just
      // answered.
      thief.mark = thief.c.got.size();
    }
    ASSERT_TRUE(thief.c.WaitFor("Three wrong passwords: goodbye.", 10000)) << thief.c.got;
    ASSERT_TRUE(thief.c.WaitForClose());
    EXPECT_EQ(Count(thief.c.got, "Wrong password."), 3u);
    EXPECT_EQ(thief.c.got.find(kMenuPrompt), std::string::npos);
    // The s suffix keeps the embedded NULs in the search string; as a plain C string it would end
    // at the first one.
    EXPECT_NE(thief.c.got.find("* \0* \0"s), std::string::npos);  // the keys echoed as stars
    EXPECT_EQ(thief.c.got.find("sesame"), std::string::npos);
  }
  EXPECT_EQ(dir.Read("SCORES.DAT"), scores);  // nothing loaded, nothing saved

  // The owner, after three wrong tries for the name: let in, after a wait.
  {
    HostCaller alice(listener.port(), "alice");
    ASSERT_TRUE(alice.c.Answer("PASSWORD:  ", kPassword + "\r", alice.mark));
    // Three failures cost a wait of 1,000 ms (see WrongTriesGrowTheWait), well within this limit.
    ASSERT_TRUE(alice.c.WaitFor(kMenuPrompt, 10000, alice.mark)) << alice.c.got;
    alice.c.Send("7");
    ASSERT_TRUE(alice.c.WaitForClose());
  }
  const std::string players = dir.Read("PLAYERS.DAT");
  // Seven characters of name line and ten of "$argon2id$" make 17: the line after the name starts
  // with a hash, not the password.
  EXPECT_EQ(players.substr(0, 17), "ALICE\r\n$argon2id$");
  EXPECT_EQ(players.find("Sesame"), std::string::npos);
  EXPECT_EQ(listener.output.find("Sesame"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() + "PLAYERS.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The sysop makes the door forget it: the next caller of the name chooses a new one.
  CommandResult forget = RunDoorCommand(dir, {"--forget-password", "alice"});
  // The listener keeps running meanwhile, so the next visit must notice the change without a
  // restart.
  EXPECT_EQ(forget.status, 0) << forget.output;
  EXPECT_EQ(RunDoorCommand(dir, {"--forget-password", "nobody"}).status, 1);
  {
    HostCaller alice(listener.port(), "alice");
    ASSERT_TRUE(alice.c.ChoosePassword("a new one")) << alice.c.got;
    ASSERT_TRUE(alice.c.WaitFor(kMenuPrompt, 10000, alice.mark)) << alice.c.got;
    alice.c.Send("7");
    ASSERT_TRUE(alice.c.WaitForClose());
  }
  EXPECT_EQ(listener.Stop(), 0);
}

// One choice that is too short and two pairs that differ in the last letter make three failed
// attempts, which end the visit before either data file is made.
TEST(PlayerSecret, AChosenPasswordIsFourToSixteenAndTypedTwiceAlike) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  HostCaller c(listener.port(), "bob");
  ASSERT_TRUE(c.typed);
  ASSERT_TRUE(c.c.Answer("CHOOSE A PASSWORD:  ", "abc\r", c.mark));
  ASSERT_TRUE(c.c.WaitFor("A password has 4 to 16 characters.", 10000, c.mark));
  ASSERT_TRUE(c.c.Answer("CHOOSE A PASSWORD:  ", "abcd\r", c.mark));
  ASSERT_TRUE(c.c.Answer("TYPE IT AGAIN:  ", "abce\r", c.mark));
  ASSERT_TRUE(c.c.WaitFor("The two passwords differ.", 10000, c.mark));
  ASSERT_TRUE(c.c.Answer("CHOOSE A PASSWORD:  ", "abcd\r", c.mark));
  ASSERT_TRUE(c.c.Answer("TYPE IT AGAIN:  ", "abce\r", c.mark));
  ASSERT_TRUE(c.c.WaitFor("No password was chosen: goodbye.", 10000, c.mark)) << c.c.got;
  ASSERT_TRUE(c.c.WaitForClose());
  EXPECT_FALSE(dir.Exists("PLAYERS.DAT"));
  EXPECT_FALSE(dir.Exists("SCORES.DAT"));
  EXPECT_EQ(listener.Stop(), 0);
}

// The 47 real players and the three newcomers allowed by default exactly fill the fifty slots. The
// last real player has 5000 - 46 * 100 = 400, less than a newcomer's 500, so he would be the first
// to go if a fourth name were let in.
TEST(PlayerSecret, FiftyFreshNamesFromOneAddressLeaveTheRealPlayersInPlace) {
  DataDir dir;
  std::string scores;
  constexpr int kReal = 47;
  for (int i = 0; i < kReal; ++i)  // richest first, the poorer ones below a newcomer's 500
    scores += "REAL" + std::to_string(10 + i) + "\r\n " + std::to_string(5000 - i * 100) + " \r\n";
  dir.Write("SCORES.DAT", scores);
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  int registered = 0, refused = 0;
  for (int i = 0; i < 50; ++i) {
    HostCaller c(listener.port(), "FRESH" + std::to_string(i));
    ASSERT_TRUE(c.typed);
    ASSERT_TRUE(c.c.WaitFor("CHOOSE A PASSWORD:  ", 10000, c.mark) ||
                c.c.WaitFor("No more new names", 10000, c.mark))
        << c.c.got;
    // The wait above accepts either answer, so the received text decides which one this caller
    // got.
    if (c.c.got.find("No more new names from your address this hour", c.mark) !=
        std::string::npos) {
      ++refused;
      EXPECT_TRUE(c.c.WaitForClose());
      continue;
    }
    ASSERT_TRUE(c.c.ChoosePassword());
    ASSERT_TRUE(c.c.WaitFor(kMenuPrompt, 10000, c.mark));
    c.c.Send("7");  // leaves at once, with the newcomer's 500
    ASSERT_TRUE(c.c.WaitForClose());
    ++registered;
  }
  EXPECT_EQ(registered, 3);
  // Fifty callers less the three registered; that it equals kReal is a coincidence.
  EXPECT_EQ(refused, 47);
  ScoreTable table = ParseScoreFile(dir.Read("SCORES.DAT"));
  int real = 0, fresh = 0;
  for (int slot = 1; slot <= kScoreSlots; ++slot) {
    const ScoreEntry& e = table.slots[slot];
    if (e.name.rfind("REAL", 0) == 0) {
      ++real;
      // Rebuilds the starting balance from the number in the name: REAL12 was written third, with
      // 5000 - 2 * 100 = 4800.
      EXPECT_EQ(e.cash, 5000 - (std::stoi(e.name.substr(4)) - 10) * 100) << e.name;
    }
    fresh += e.name.rfind("FRESH", 0) == 0;
  }
  EXPECT_EQ(real, kReal);
  EXPECT_EQ(fresh, 3);
  EXPECT_EQ(listener.Stop(), 0);
}

TEST(PlayerSecret, AnotherNetworkAndTheSysopsLimitCountApart) {
  DataDir dir;
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start({"--new-names-per-hour", "1"})) << listener.output;
  struct Row {
    const char* from;
    const char* name;
    bool registers;
  } rows[] = {
      {"127.0.0.1", "ONE", true}, {"127.0.0.1", "TWO", false}, {"127.0.0.2", "THREE", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // HostCaller cannot choose a source address, so its opening steps are repeated here.
    NetCaller c(listener.port(), r.from);
    c.telnet = true;
    size_t mark = 0;
    ASSERT_TRUE(c.WaitFor(kNotice));
    c.Send("\r");
    ASSERT_TRUE(c.Answer(kNamePrompt, std::string(r.name) + "\r", mark));
    if (r.registers) {
      ASSERT_TRUE(c.ChoosePassword()) << c.got;
      ASSERT_TRUE(c.WaitFor(kMenuPrompt, 10000, mark));
      c.Send("7");
    } else {
      EXPECT_TRUE(c.WaitFor("No more new names from your address this hour", 10000, mark)) << c.got;
    }
    EXPECT_TRUE(c.WaitForClose());
  }
  EXPECT_EQ(listener.Stop(), 0);
}

TEST(PlayerSecret, AMalformedPlayersFileEndsTheVisitThroughTheErrorTrap) {
  DataDir dir;
  // Plain text stands where the password's hash belongs, which makes the record malformed.
  dir.Write("PLAYERS.DAT", "ALICE\r\nOpen Sesame\r\n127.0.0.1\r\n 1 \r\n 0 \r\n 0 \r\n");
  ListenerProcess listener(dir);
  ASSERT_TRUE(listener.Start()) << listener.output;
  HostCaller c(listener.port(), "alice");
  ASSERT_TRUE(c.typed);
  ASSERT_TRUE(c.c.WaitFor("a runtime error has occurred", 10000, c.mark)) << c.c.got;
  EXPECT_TRUE(c.c.WaitForClose());
  // The visit must fail before any password is asked for, so a damaged record cannot lead to the
  // menu.
  EXPECT_EQ(c.c.got.find("PASSWORD:"), std::string::npos);
  EXPECT_EQ(c.c.got.find(kMenuPrompt), std::string::npos);
  EXPECT_NE(dir.Read("ERRMESSA.GES").find("ERROR CODE:  63 "), std::string::npos)
      << dir.Read("ERRMESSA.GES");
  EXPECT_EQ(listener.Stop(), 0);
}

TEST(PlayerSecret, WrongTriesGrowTheWait) {
  const struct {
    int64_t failures, ms;
  } rows[] = {{0, 0}, {2, 0}, {3, 1000}, {4, 2000}, {6, 8000}, {9, 60000}, {1000000, 60000}};
  for (const auto& r : rows) EXPECT_EQ(PasswordDelayMs(r.failures), r.ms) << r.failures;
}

}  // namespace
}  // namespace mp::test

// Hangman: the word draw, and whole games played through a fake line, judged on
// the caller's rebuilt screen and the balance.
#include "games/hangman.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/run_error.h"
#include "games/game_session.h"
#include "games/hangman_words.h"

namespace mp {
namespace {

using test::CallerScreen;
using test::GameSession;

TEST(HangmanWords, ListChosenByTheBalance) {
  struct Case {
    int32_t cash;
    const char* list;
  };
  const Case cases[] = {
      {0, "WORDS1.LST"},         {4999999, "WORDS1.LST"},   {5000000, "WORDS2.LST"},
      {500000000, "WORDS2.LST"}, {500000001, "WORDS3.LST"}, {999999999, "WORDS3.LST"},
  };
  for (const Case& c : cases) EXPECT_STREQ(WordListFor(c.cash), c.list) << c.cash;
}

// Byte offsets, from 1: WORDLIST 1-8, CR 9, LF 10, APPLE 11-15, CR 16, LF 17, PEAR 18-21, CR 22,
// LF 23, FIG 24-26, CR 27, LF 28.
constexpr std::string_view kList = "WORDLIST\r\nAPPLE\r\nPEAR\r\nFIG\r\n";

TEST(HangmanWords, TheWordIsTheLineAfterTheOffsetsLine) {
  struct Case {
    std::string_view list;
    int64_t offset;
    const char* word;
  };
  const Case cases[] = {
      {kList, 1, "APPLE"},  // in the first line, which is never drawn itself
      {kList, 9, "APPLE"},  // on a CR: the next line
      {kList, 10, "PEAR"},  // on an LF: the line after
      {kList, 13, "PEAR"},
      {kList, 16, "PEAR"},
      {kList, 22, "FIG"},
      // fewer than two line ends follow: the list's last word, never a wait at the end
      {kList, 24, "FIG"},
      {kList, 28, "FIG"},
      {"WORDLIST\r\nAPPLE\r\nPEAR", 12, "PEAR"},  // last line without CR LF
      {"WORDLIST\r\nAPPLE\r\nPEAR", 19, "PEAR"},
      {"WORDLIST\r\nAPPLE\r\n\r\n", 12, "APPLE"},  // an empty last line is no word
      {"WORDLIST\r\n   KIWI\r\n", 3, "KIWI"},      // leading blanks go
      {"WORDLIST\r\nlime\r\n", 3, "lime"},
      {"WORDLIST-WORDLIST-WORDLIST\r\n", 3, ""},  // no word at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadWordAt(c.list, c.offset, [] { return false; }), c.word)
        << c.list << " @" << c.offset;
  }
}

TEST(HangmanWords, AKeyOnTheLocalKeyboardCutsTheReadAndIsConsumed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  test::FakeTerminal f;
  AttachConsole(f.term, fds[0]);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  // without the key offset 1 gives APPLE; cut before a letter, the read falls back on the last word
  EXPECT_EQ(ReadWordAt(kList, 1, [&f] { return TakeLocalKey(f.term); }), "FIG");
  EXPECT_FALSE(TakeLocalKey(f.term));
  ReleaseConsole(f.term);
  close(fds[1]);
  close(fds[0]);
}

TEST(HangmanWords, PickDrawsTheOffsetFromTheReseededSource) {
  GameSession s;
  // Header of 10 bytes, then ten words of 4 letters, 6 bytes each: length 70. At 12:34:56.78 from
  // a fresh source the draw is 6463939 / 2^24 = 0.38528..; floor(0.38528 * 50) + 1 = 20, inside
  // the third line (bytes 17-22), so the word is the fourth line.
  s.Write("WORDS1.LST",
          "WORDLIST\r\nAAAA\r\nBBBB\r\nCCCC\r\nDDDD\r\nEEEE\r\nFFFF\r\nGGGG\r\nHHHH\r\n"
          "IIII\r\nJJJJ\r\n");
  EXPECT_EQ(PickHangmanWord(s.f.term, s.rng, 500, s.dir), "CCCC");
  EXPECT_EQ(s.rng.state, 6463939u);
}

TEST(HangmanWords, PickReadsTheListOfTheBalance) {
  GameSession s;
  const std::string header = "WORDLIST-WORDLIST\r\n";  // every offset falls in it
  s.Write("WORDS1.LST", header + "EASY\r\n");
  s.Write("WORDS2.LST", header + "MEDIUM\r\n");
  s.Write("WORDS3.LST", header + "HARD\r\n");
  struct Case {
    int32_t cash;
    const char* word;
  };
  for (const Case& c : {Case{4999999, "EASY"}, Case{5000000, "MEDIUM"}, Case{500000000, "MEDIUM"},
                        Case{500000001, "HARD"}}) {
    EXPECT_EQ(PickHangmanWord(s.f.term, s.rng, c.cash, s.dir), c.word) << c.cash;
  }
}

TEST(HangmanWords, AMissingOrTooShortListIsBadRecordNumber) {
  for (const char* content :
       {static_cast<const char*>(nullptr), "", "WORD\r\n", "WORDLIST\r\nABCDEFGH\r\n"}) {
    GameSession s;
    if (content) s.Write("WORDS1.LST", content);  // the last one is exactly 20 bytes
    try {
      PickHangmanWord(s.f.term, s.rng, 500, s.dir);
      ADD_FAILURE() << "no error for " << (content ? content : "a missing list");
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 63);
    }
  }
}

TEST(HangmanWords, ShippedListsKeepTheirRules) {
  for (const char* name : {"WORDS1.LST", "WORDS2.LST", "WORDS3.LST"}) {
    std::ifstream in(std::string(MOONPURSE_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_GT(content.size(), 20u) << name;
    EXPECT_LE(content.size(), 32787u) << name;
    ASSERT_GE(content.size(), 2u);
    EXPECT_EQ(content.substr(content.size() - 2), "\r\n") << name;
    std::istringstream lines(content);
    std::string line, last;
    int words = 0;
    std::getline(lines, line);  // the first line is never drawn
    while (std::getline(lines, line)) {
      ASSERT_FALSE(line.empty()) << name;
      ASSERT_EQ(line.back(), '\r') << name << ": every line ends in CR LF";
      line.pop_back();
      ASSERT_FALSE(line.empty()) << name;
      EXPECT_LE(line.size(), 22u) << name << ": " << line;
      for (char c : line)
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << name << ": " << line;
      last = line;
      ++words;
    }
    EXPECT_GE(words, 200) << name;
    EXPECT_LE(last.size(), 17u) << name;
  }
}

// The 14-column money field at column 14 of a stats row, without its blanks.
std::string MoneyField(const CallerScreen& c, int row) {
  std::string text = c.Text(row, 14, 14);
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start);
}

// A one-word list: every offset that can be drawn falls in the 19-byte first line.
std::string OneWordList(const std::string& word) { return "WORDLIST-WORDLIST\r\n" + word + "\r\n"; }

struct GameCase {
  const char* name;
  const char* word;
  int32_t bet;  // as the caller leaves it at the first game
  std::vector<std::string> keys;
  int32_t cash;  // after, from 500
  const char* row2;
};

TEST(HangmanGame, WholeGames) {
  const GameCase cases[] = {
      {"letters, ENTER plays the first untried letter",
       "BANANA",
       250,
       {"\r", "X", "B", "N", "N"},
       700,
       "CONGRATULATIONS, TESTER, You guessed the word! "},
      {"naming the word pays the payoff and $50",
       "MOON",
       250,
       {"X", "!", "M", "O", "O", "N", "N"},
       750,
       "THAT IS CORRECT!! You win $ 250 ( $50 BONUS for guessing)"},
      {"a wrong name costs the bet",
       "MOON",
       250,
       {"X", "X", "!", "\r", "N"},
       250,
       "SORRY...the word was MOON"},
      {"a command key as the name costs the bet",
       "MOON",
       250,
       {"!", "*", "N"},
       250,
       "SORRY...the word was MOON"},
      {"nine misses hang",
       "MOON",
       250,
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "N"},
       250,
       "SORRY, TESTER ...YOU'VE BEEN HUNG!  (the word was MOON)"},
      {"quitting after a miss forfeits the bet",
       "MOON",
       250,
       {"X", "*", "Y"},
       250,
       "If you quit now, you must forfeit your bet!!"},
      {"ENTER alone also quits", "MOON", 250, {"X", "*", "\r"}, 250, "If you quit now"},
      {"N stays in the game",
       "MOON",
       250,
       {"X", "*", "N", "M", "O", "N", "N"},
       700,
       "CONGRATULATIONS"},
      {"quitting before a miss is free, after correct letters too",
       "MOON",
       250,
       {"M", "*"},
       500,
       "Enter a command, or guess a letter :"},
      {"a revealed letter again costs nothing",
       "MOON",
       250,
       {"M", "M", "O", "N", "N"},
       750,
       "CONGRATULATIONS"},
      {"keys outside A-Z are read again",
       "MOON",
       250,
       {"1", "#", "M", "O", "N", "N"},
       750,
       "CONGRATULATIONS"},
      {"a bet of 0 still pays the bonus",
       "MOON",
       0,
       {"$", "0", "\r", "!", "M", "O", "O", "N", "N"},
       550,
       "THAT IS CORRECT!! You win $ 50 ( $50 BONUS"},
      {"$ and ENTER bet all the cash",
       "MOON",
       500,
       {"$", "\r", "X", "*", "Y"},
       0,
       "If you quit now"},
      {"an amount above the cash bets all of it",
       "MOON",
       500,
       {"$", "9", "9", "9", "M", "O", "N", "N"},
       1000,
       "CONGRATULATIONS"},
  };
  for (const GameCase& c : cases) {
    GameSession s;
    s.Write("WORDS1.LST", OneWordList(c.word));
    for (const auto& k : c.keys) s.f.line->incoming.push_back(k);
    PlayHangman(s.f.term, s.rng, s.v);
    EXPECT_EQ(s.v.playerCash, c.cash) << c.name;
    EXPECT_EQ(s.Unread(), 0u) << c.name;
    const CallerScreen& screen = s.Caller();
    EXPECT_EQ(screen.Text(2, 4, static_cast<int>(std::strlen(c.row2))), c.row2) << c.name;
    EXPECT_EQ(MoneyField(screen, 21), std::to_string(c.bet)) << c.name;
  }
}

void PlayUntilSilence(GameSession& s, const std::vector<std::string>& keys) {
  s.Type(keys);
  test::PlayUntilSilence([&] { PlayHangman(s.f.term, s.rng, s.v); });
}

TEST(HangmanGame, BoardDuringAGame) {
  GameSession s;
  s.Write("WORDS1.LST", OneWordList("BANANA"));
  PlayUntilSilence(s, {"N", "X", "Z"});
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(11, 33, 12), "_ _ N _ N _ ");
  EXPECT_EQ(c.Text(16, 19, 3), "XZ ");
  EXPECT_EQ(c.Text(16, 72, 2), " 7");
  EXPECT_EQ(c.Text(19, 12, 6), "TESTER");
  EXPECT_EQ(MoneyField(c, 20), "500");
  EXPECT_EQ(MoneyField(c, 22), "160");  // 250 -> 200 -> 160
  // head and chest, nothing more
  EXPECT_EQ(c.Text(8, 19, 1), CallerScreen::Utf8FromCp437("\xdf"));
  EXPECT_EQ(c.Text(9, 18, 3), CallerScreen::Utf8FromCp437(" \xdb "));
  EXPECT_EQ(c.Text(10, 18, 3), "   ");
  EXPECT_EQ(c.Fg(8, 19), 7);
  EXPECT_EQ(c.Bg(16, 19), 6);
  EXPECT_EQ(c.Fg(16, 19), 0);
}

TEST(HangmanGame, BeingHungShowsTheWholeFigure) {
  GameSession s;
  s.Write("WORDS1.LST", OneWordList("MOON"));
  PlayUntilSilence(s, {"A", "B", "C", "D", "E", "F", "G", "H", "I"});
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(8, 19, 1), CallerScreen::Utf8FromCp437("\xdf"));
  EXPECT_EQ(c.Text(9, 18, 3), CallerScreen::Utf8FromCp437("/\xdb\\"));
  EXPECT_EQ(c.Text(10, 18, 3), CallerScreen::Utf8FromCp437("\xda\xc1\xbf"));
  EXPECT_EQ(c.Text(11, 18, 3), CallerScreen::Utf8FromCp437("\xd9 \xc0"));
  EXPECT_EQ(c.Text(16, 73, 1), "0");
  EXPECT_EQ(c.Text(16, 19, 9), "ABCDEFGH ");  // the last wrong letter is not listed
  EXPECT_EQ(c.Text(3, 4, 17), "PLAY AGAIN? (Y/n)");
}

TEST(HangmanGame, AWrongLetterAgainIsAnotherMissAndBlinks) {
  GameSession s;
  s.Write("WORDS1.LST", OneWordList("MOON"));
  PlayUntilSilence(s, {"X", "M", "X"});
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(15, 19, 35), "DUPLICATE GUESS!  (not too smart!!)");
  EXPECT_EQ(c.Text(16, 19, 3), "XX ");
  for (int col : {19, 20}) {
    EXPECT_TRUE(c.Blink(16, col)) << col;
    EXPECT_EQ(c.Fg(16, col), 4) << col;
    EXPECT_EQ(c.Bg(16, col), 6) << col;
  }
  EXPECT_EQ(c.Text(16, 72, 2), " 7");
  EXPECT_EQ(MoneyField(c, 22), "160");

  // the next turn takes the strip away again
  GameSession s2;
  s2.Write("WORDS1.LST", OneWordList("MOON"));
  PlayUntilSilence(s2, {"X", "X", "M"});
  EXPECT_EQ(s2.Caller().Text(15, 19, 35), std::string(35, ' '));
}

// The warning stands while the next guess is read and is gone before the one after.
TEST(HangmanGame, ARevealedLetterAgainWarnsOnRow3ForOneMoreGuess) {
  struct Case {
    std::vector<std::string> keys;
    bool shown;
  };
  for (const Case& c : {Case{{"M", "M"}, true}, Case{{"M", "M", "X"}, false}}) {
    GameSession s;
    s.Write("WORDS1.LST", OneWordList("MOON"));
    char path[] = "/tmp/mp_console_XXXXXX";
    int console = mkstemp(path);
    ASSERT_GE(console, 0);
    Parts(s.f.term).presenter.Attach(console);
    PlayUntilSilence(s, c.keys);
    const std::string warning = "You already guessed that letter, TESTER";
    const CallerScreen& screen = s.Caller();
    if (c.shown) {
      EXPECT_EQ(screen.Text(3, 4, static_cast<int>(warning.size())), warning) << c.keys.size();
      EXPECT_EQ(screen.Fg(3, 4), 12);
    } else {
      EXPECT_EQ(screen.Text(3, 4, static_cast<int>(warning.size())),
                std::string(warning.size(), ' '));
    }
    // the bell rings on the sysop's console only
    EXPECT_EQ(s.f.Sent().find('\a'), std::string::npos);
    std::string local(1 << 16, '\0');
    local.resize(static_cast<size_t>(pread(console, local.data(), local.size(), 0)));
    EXPECT_NE(local.find('\a'), std::string::npos);
    close(console);
    unlink(path);
  }
}

TEST(HangmanGame, BetChangeRefusals) {
  GameSession s;
  s.Write("WORDS1.LST", OneWordList("MOON"));
  PlayUntilSilence(s, {"$", "-", "5", "\r"});
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(2, 4, 41), "Press [ENTER] to bet ALL your cash, or...");
  EXPECT_EQ(c.Text(3, 4, 23), "ENTER A NEW BET (0-500)");
  // at column 22 + 2 x 4, the cash " 500" having four characters; the next field starts there
  EXPECT_EQ(c.Text(3, 30, 27), " _ _ _         <--TRY AGAIN");
  EXPECT_EQ(c.Fg(3, 45), 4);
  EXPECT_NE(s.f.Sent().find('\a'), std::string::npos);

  GameSession after;
  after.Write("WORDS1.LST", OneWordList("MOON"));
  PlayUntilSilence(after, {"X", "$"});
  const std::string refusal = "SORRY..YOU CAN'T CHANGE YOUR BET AFTER THE GAME HAS STARTED!";
  EXPECT_EQ(after.Caller().Text(2, 5, static_cast<int>(refusal.size())), refusal);
  EXPECT_EQ(after.Caller().Text(3, 5, 28), "Press [ENTER] to continue...");
}

TEST(HangmanGame, BetRefusedThenAllTheCashThenNoChangeAfterAMiss) {
  GameSession s;
  s.Write("WORDS1.LST", OneWordList("MOON"));
  s.f.Type({"$", "-", "5", "\r", "9", "9", "9", "X", "$", "\r", "!", "M", "O", "O", "N", "N"});
  PlayHangman(s.f.term, s.rng, s.v);
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(s.v.playerCash,
            500 + 400 + 50);  // a bet of 500 after one miss pays 400, plus the bonus
}

TEST(HangmanGame, PlayAgainStartsANewWordWithHalfTheNewCash) {
  GameSession s;
  s.Write("WORDS1.LST", OneWordList("MOON"));
  PlayUntilSilence(s, {"M", "O", "N", "\r"});
  EXPECT_EQ(s.v.playerCash, 750);
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(11, 33, 10), "_ _ _ _   ");
  EXPECT_EQ(MoneyField(c, 20), "750");
  EXPECT_EQ(MoneyField(c, 21), "375");
  EXPECT_EQ(c.Text(2, 4, 36), "Enter a command, or guess a letter :");
}

TEST(HangmanGame, NoCashNoGameAndABillionaireStartsAgainAt500) {
  GameSession broke;
  broke.v.playerCash = 0;
  PlayHangman(broke.f.term, broke.rng, broke.v);  // no word list needed: no game starts
  EXPECT_EQ(broke.v.playerCash, 0);

  GameSession rich;
  rich.v.playerCash = kBillion;
  rich.Write("WORDS1.LST", OneWordList("MOON"));
  rich.f.Type({"\r", "*"});  // the billionaire's pause prompt, then leave
  PlayHangman(rich.f.term, rich.rng, rich.v);
  EXPECT_EQ(rich.v.playerCash, 500);
  EXPECT_EQ(rich.Unread(), 0u);
  std::ifstream list(rich.dir + "BILLION.DAT");
  std::string name;
  std::getline(list, name);
  EXPECT_EQ(name, "TESTER\r");
  EXPECT_EQ(MoneyField(rich.Caller(), 21), "250");
}

TEST(HangmanGame, AMissingListEndsWithError63) {
  GameSession s;
  try {
    PlayHangman(s.f.term, s.rng, s.v);
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 63);
  }
}

}  // namespace
}  // namespace mp

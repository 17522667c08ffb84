// The line editor: what the caller gets back and what both screens show.
#include "terminal/line_editor.h"

#include <gtest/gtest.h>

#include "support/fake_line.h"

namespace mp {
namespace {

struct EditCase {
  const char* name;
  std::vector<std::string> units;  // each arrives as one unit
  int length;
  std::string result;
};

std::string Edit(const std::vector<std::string>& units, int length, std::string* sent = nullptr,
                 test::FakeTerminal* keep = nullptr) {
  test::FakeTerminal local;
  test::FakeTerminal& f = keep ? *keep : local;
  for (const auto& u : units) f.line->incoming.push_back(u);
  std::string result = ReadCallerLine(f.term, length);
  if (sent) *sent = f.Sent();
  return result;
}

TEST(ReadCallerLine, Results) {
  const EditCase cases[] = {
      {"one key completes a field of one", {"x"}, 1, "X"},
      {"enter alone gives empty", {"\r"}, 1, ""},
      {"a command key ends at once", {"*"}, 1, "*"},
      {"letters then enter", {"a", "b", "\r"}, 5, "AB"},
      {"command after text drops the text", {"a", "b", "$"}, 5, "$"},
      {"CR LF together is ignored, then CR ends", {"a", "\r\n"}, 5, "A"},
      {"lone LF and DEL are ignored", {"a", "\n", "\x7f", "b", "\r"}, 5, "AB"},
      {"BS erases the last character", {"a", "b", "\b", "c", "\r"}, 5, "AC"},
      {"a burst of printable bytes is its keys", {"ab"}, 2, "AB"},
      {"a burst past N ends, cut at N", {"abc"}, 2, "AB"},
      {"a burst past what is left is cut there", {"a", "bcdef"}, 3, "ABC"},
      {"a burst with CR ends at the CR", {"bob\rjunk"}, 16, "BOB"},
      {"control bytes inside a burst are dropped",
       {"a\x01"
        "b\r"},
       16,
       "AB"},
      {"an escape sequence inside a burst is one ignored key", {"AB\x1b[AC\r"}, 16, "ABC"},
      {"a sequence cut over three reads types nothing",
       {"a", "\x1b", "[1;5", "Db", "\r"},
       16,
       "AB"},
      {"cursor and function keys of every kind",
       {"\x1bOA", "\x1b[11~", "\x1b[[A", "\x1b[V", "x\r"},
       16,
       "X"},
      {"a NUL inside a burst is dropped", {std::string("\0H", 2), "q", "\r"}, 3, "HQ"},
      {"BS as the first key does nothing", {"\b", "z", "\r"}, 3, "Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(Edit(c.units, c.length), c.result) << c.name;
}

// The sysop's keys arrive as the sysop's terminal sends them and are decoded there: an arrow, a
// function key or PgDn is one extended key (a zero byte and a scan code) and types nothing, even
// where its scan code is the code of a letter (Up is 72, "H").
TEST(ReadCallerLine, LocalExtendedKeysAreIgnoredWhole) {
  test::FakeTerminal f;
  Parts(f.term).keyboard.Take("\x1b[A\x1b[Bm\x1bOR\x1b[6~\x1b[[Ae\r");
  EXPECT_EQ(ReadCallerLine(f.term, 16), "ME");
  EXPECT_EQ(RowText(LocalGrid(f.term), 1).substr(0, 7), " M E _ ");
}

TEST(ReadCallerLine, KeysAroundASequenceAreEchoedOneByOne) {
  std::string sent;
  Edit({"AB\x1b[AC\r"}, 5, &sent);
  EXPECT_NE(sent.find(std::string("A \0B \0C \0", 9)), std::string::npos);
}

TEST(ReadCallerLine, DrawsTheFieldAndEchoesWithABlankAndNul) {
  std::string sent;
  Edit({"a", "b", "\r"}, 5, &sent);
  const std::string field = "\x1b[0m\x1b[30m\x1b[47m _ _ _ _ _ \x1b[1;2H";
  EXPECT_EQ(sent,
            field + std::string("A \0", 3) + std::string("B \0", 3) + "\x1b[0m\x1b[37m\x1b[40m");
}

TEST(ReadCallerLine, APasteIsEchoedKeyByKeyOnlyUpToTheField) {
  test::FakeTerminal f;
  std::string sent;
  EXPECT_EQ(Edit({std::string(700, 'x')}, 4, &sent, &f), "XXXX");
  const std::string field = "\x1b[0m\x1b[30m\x1b[47m _ _ _ _ \x1b[1;2H";
  std::string echo;
  for (int i = 0; i < 4; ++i) echo += std::string("X \0", 3);
  EXPECT_EQ(sent, field + echo + "\x1b[0m\x1b[37m\x1b[40m");
  EXPECT_EQ(RowText(LocalGrid(f.term), 1).substr(0, 10), " X X X X  ");
}

// A name typed in one burst and two Backspaces: the same text, the same bytes to the caller and
// the same local screen as the six keys typed alone (a burst echoed as one unit and one blank left
// the screen showing "TES" over a text of "TEST").
TEST(ReadCallerLine, ABurstAndBackspacesAreTheKeysTypedAlone) {
  const std::vector<std::vector<std::string>> ways = {
      {"Tester", "\b", "\b", "\r"},
      {"T", "e", "s", "t", "e", "r", "\b", "\b", "\r"},
  };
  std::vector<std::string> sent(2), row(2);
  for (size_t i = 0; i < ways.size(); ++i) {
    test::FakeTerminal f;
    EXPECT_EQ(Edit(ways[i], 16, &sent[i], &f), "TEST") << i;
    row[i] = RowText(LocalGrid(f.term), 1).substr(0, 20);
  }
  EXPECT_EQ(sent[0], sent[1]);
  EXPECT_EQ(row[0], row[1]);
  EXPECT_EQ(row[0], " T E S T _ _ _ _ _ _");
}

TEST(ReadCallerLine, BackspaceRestoresTheSlotAndRingsAtTheStart) {
  test::FakeTerminal f;
  std::string sent;
  Edit({"a", "\b", "\b", "\r"}, 3, &sent, &f);
  // the first BS puts "_ " back over the slot; the second finds the cursor at the start and rings
  EXPECT_NE(sent.find("\x1b[1;2H_ \x1b[1;2H"), std::string::npos);
  EXPECT_NE(sent.find("\a"), std::string::npos);
  EXPECT_EQ(RowText(LocalGrid(f.term), 1).substr(1, 6), "_ _ _ ");
}

TEST(ReadCallerLine, LocalScreenShowsTheTyping) {
  test::FakeTerminal f;
  Edit({"a", "b", "\r"}, 5, nullptr, &f);
  EXPECT_EQ(RowText(LocalGrid(f.term), 1).substr(0, 11), " A B _ _ _ ");
  EXPECT_EQ(LocalGrid(f.term).At(1, 2).attr, MakeAttr(0, 7));
}

TEST(ReadCallerLine, TypeAheadIsFlushedAndSilenceEndsInTheInactivityTrap) {
  test::FakeTerminal f;
  f.line->ready = "typed ahead\r";
  std::string r;
  EXPECT_THROW(ReadCallerLine(f.term, 1), TrapFired);
}

}  // namespace
}  // namespace mp

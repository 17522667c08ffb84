// The drop files as BBS software writes them, the command line that names them, and the caller's
// name made fit to show and store.
#include "visit/drop_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "support/scratch_dir.h"
#include "visit/identify_caller.h"

namespace mp {
namespace {

// Ends in a slash because the cases append the file name directly. MOONPURSE_SOURCE_DIR is a macro
// the build has to define as a string.
const std::string kFixtures = std::string(MOONPURSE_SOURCE_DIR) + "/tests/fixtures/dropfiles/";

using test::ScratchDir;

// Chains kind, raw name and normalising, so the expected names are in their final form: upper
// case, trimmed. Without a raw name it stops before NormaliseName, which keeps "ask the caller"
// (nullopt) distinct from an empty name.
std::optional<std::string> NameFor(const CallerCommandLine& c) {
  auto raw = ReadDropFileName(FindDropFileKind(c.dropFilePath), c.dropFilePath);
  if (!raw) return std::nullopt;
  return NormaliseName(*raw);
}

struct KindCase {
  const char* label;
  std::vector<std::string> args;
  std::optional<std::string> name;  // nullopt: the caller is asked
  int port;
};

TEST(DropFiles, EachKindGivesTheNameFromItsPlace) {
  const std::string d = kFixtures;
  // Path and digit may come as two arguments, as one with blanks between, or joined: "DOOR.SYS2"
  // gives the path DOOR.SYS and port 2. The lower-case door.sys case needs a case-sensitive file
  // system: its kind is still recognised, but the path is opened as typed. A file that cannot be
  // found gives nullopt, whereas one that is too short throws.
  const KindCase cases[] = {
      {"DOOR.SYS line 10, path and digit as two arguments",
       {d + "DOOR.SYS", "2"},
       "FRANK MILLER",
       2},
      {"DOOR.SYS without a blank before the digit", {d + "DOOR.SYS2"}, "FRANK MILLER", 2},
      {"dorinfo1.def, lower case, LF ends: line 7", {d + "dorinfo1.def 1"}, "MARY", 1},
      {"chain.txt line 2 (the alias), no blank", {d + "chain.txt3"}, "NIGHT OWL", 3},
      {"CALLINFO.BBS line 1, leading blanks", {"   " + d + "CALLINFO.BBS", "4"}, "WIZARD", 4},
      {"DOORUSER.DAT line 1", {d + "DOORUSER.DAT 1"}, "SUSAN STORM", 1},
      {"sfdoors.dat line 2", {d + "sfdoors.dat", "2"}, "BRUCE BANNER", 2},
      {"GTUSER.BBS name words", {d + "GTUSER.BBS 3"}, "JOHN Q SMITH", 3},
      {"PCBOARD.SYS bytes 26 to 40", {d + "PCBOARD.SYS", "1"}, "GWEN", 1},
      {"trailing blanks before the digit", {d + "DOOR.SYS   2"}, "FRANK MILLER", 2},
      {"a name typed in another case than the file's is no file",
       {d + "door.sys 2"},
       std::nullopt,
       2},
      {"a file that does not exist: asked, port still opened",
       {d + "NOPE/DOOR.SYS 3"},
       std::nullopt,
       3},
      {"the port digit alone", {"1"}, std::nullopt, 1},
      {"an empty command line", {}, std::nullopt, 0},
      {"a last character that is no digit", {d + "DOOR.SYS"}, std::nullopt, 0},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.label);
    CallerCommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.portNumber, c.port);
    EXPECT_EQ(NameFor(parsed), c.name);
  }
}

// The whole path is searched, directories included, so a directory called chain.txt decides the
// kind even for a DOOR.SYS inside it.
TEST(DropFiles, KindIsToldByTheUpperCasedPathInTableOrder) {
  EXPECT_EQ(FindDropFileKind("/bbs/node1/door.sys").line, 10);
  EXPECT_EQ(FindDropFileKind("/bbs/node1/door.sys").from, NameFrom::Line);
  // Earlier kinds win when a path holds two names.
  EXPECT_EQ(FindDropFileKind("/bbs/chain.txt/DOOR.SYS").line, 2);
  // Position in the path does not matter: CALLINFO.BBS stands last here and still beats DOOR.SYS,
  // as chain.txt does when it stands first.
  EXPECT_EQ(FindDropFileKind("/bbs/DOOR.SYS.CALLINFO.BBS").line, 1);
  EXPECT_EQ(FindDropFileKind("/bbs/pcboard.sys").from, NameFrom::Pcboard15);
  EXPECT_EQ(FindDropFileKind("/bbs/gtuser.bbs").from, NameFrom::Words);
  EXPECT_EQ(FindDropFileKind("").from, NameFrom::Prompt);
  EXPECT_EQ(FindDropFileKind("/bbs/door32.sys").line, 7);
  EXPECT_EQ(FindDropFileKind("/bbs/USERINFO.TXT").from, NameFrom::Prompt);
}

TEST(DropFiles, ShortFilesFailWithReadPastEnd) {
  ScratchDir dir;
  // One line short of the ten that DOOR.SYS needs, so this pins the exact boundary.
  std::string nine;
  for (int i = 1; i <= 9; ++i) nine += "line\r\n";
  const std::pair<std::string, std::string> files[] = {
      {"DOOR.SYS", nine},
      {"DORINFO1.DEF", "BBS\r\nA\r\nB\r\nCOM1\r\n"},
      {"GTUSER.BBS", ""},
      {"CALLINFO.BBS", "\x1a"},  // a DOS end-of-file byte ends the text before line 1
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    std::string path = dir.Write(name, bytes);
    try {
      ReadDropFileName(FindDropFileKind(path), path);
      ADD_FAILURE() << "no failure";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, kErrReadPastEnd);
    }
  }
}

// Both CR LF and a bare LF end a line, and a last line without an end still counts. Blanks and
// commas stay in the text; trimming is left to NormaliseName.
TEST(DropFiles, LinesAreTakenWhole) {
  const std::string content = "one\r\n  two, three  \r\n\r\nfour\nlast";
  const std::pair<int, std::string> lines[] = {
      {1, "one"}, {2, "  two, three  "}, {3, ""}, {4, "four"}, {5, "last"}};
  for (const auto& [n, text] : lines) {
    EXPECT_EQ(NthLineOf(content, n), text) << "line " << n;
  }
}

// A word counts only when a blank follows it, and each one kept brings one blank along, which
// NormaliseName later trims. Words holding a digit or an apostrophe are dropped. ANSI and LOCAL
// disqualify a word even from inside it (NOANSIS, LOCALE), but XX only as the whole word, so XXX
// stays.
TEST(DropFiles, NameWordsOfTheFirstLine) {
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "X ";
  const std::pair<std::string, std::string> cases[] = {
      {"JOHN Q SMITH 1200 ANSI XX LOCAL \r\n2\r\n", "JOHN Q SMITH "},
      {"JOHN Q SMITH 1200 ANSI XX LOCAL\r\n", "JOHN Q SMITH "},
      {"JOHN SMITH\r\n", "JOHN "},  // the last word has no blank after it
      {"john  q   smith \r\n", "JOHN Q SMITH "},
      {"A1 B 9X O'NEIL NOANSIS LOCALE XXX \r\n", "B XXX "},
      {"\r\nJOHN \r\n", ""},
      {fifty + "LAST \r\n", fifty},  // only the first 50 words are examined
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(NameFromWords(line), expected) << line;
}

TEST(DropFiles, PcboardNameIsWhatTheFileHasOfBytes26To40) {
  // 25 filler bytes put the next one at byte 26, counting from 1. The field is 15 bytes wide, so
  // the 18 characters below are cut after E, and a shorter file gives what it has without failing.
  std::string head(25, '#');
  EXPECT_EQ(PcboardName(head + "Al"), "Al");
  EXPECT_EQ(PcboardName(head), "");
  EXPECT_EQ(PcboardName(""), "");
  EXPECT_EQ(PcboardName(head + "0123456789ABCDEFGH"), "0123456789ABCDE");
}

// "THE " goes only with its blank, so THEODORE and a bare THE stay whole. Of an escape sequence
// only the ESC byte is removed; its printable rest remains. The NUL case passes its length, 8,
// because a plain literal would end at the NUL.
TEST(DropFiles, NameNormalisation) {
  const std::pair<std::string, std::string> cases[] = {
      {"  the wizard  ", "WIZARD"},
      {"THE  KING", " KING"},  // the trim came before the removal, and there is no second trim
      {"THEODORE", "THEODORE"},
      {"THE", "THE"},
      {"the the king", "THE KING"},  // removed once
      {"   ", ""},
      {"", ""},
      {"caf\x82 ol\xe9", "CAF\x82 OL\xe9"},  // CP437 letters are kept as they are
      // Control bytes never survive, and are gone before the trim and the "THE " test.
      {"\x1b[2J\x1b[31mEVIL", "[2J[31MEVIL"},
      {"BOB\r\nMALLORY", "BOBMALLORY"},
      {"THE\x01 KING", "KING"},
      {"\x07 \tWIZARD\x7f \x1f", "WIZARD"},
      {std::string("NUL\0BYTE", 8), "NULBYTE"},
  };
  for (const auto& [raw, expected] : cases) EXPECT_EQ(NormaliseName(raw), expected) << raw;
}

}  // namespace
}  // namespace mp

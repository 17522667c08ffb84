// The RLogin start's reader: good starts in any pieces, each field's bound, control bytes and a
// missing opening NUL refused, what follows the start kept for the caller; the caller's name and
// the terminal profile a start asks for.
#include "host/rlogin_start.h"

#include <gtest/gtest.h>

#include <string>

namespace mp {
namespace {

using namespace std::string_literals;

// Each row is fed whole, byte by byte and in threes, and must end in the same state with the same
// fields and rest. Rows that end Bad or NeedMore also pin what was read so far: a refused byte is
// not stored, so 33 bytes of client name leave the first 32 in the field.
TEST(RloginStart, StartsAreReadOrRefusedWhateverThePieces) {
  // The longest fields taken: one more byte in any of them turns the start Bad.
  const std::string user32(32, 'u'), term64(64, 't');
  struct Row {
    std::string bytes;
    RloginStartState state;
    std::string client, server, terminal, rest;
  };
  // The s suffix keeps the embedded NULs. Some literals are split because an escape would swallow
  // what follows: "\0" before "2" would read as one octal escape, and "\x8e" before "D" as a
  // longer hex one. High bytes pass in a name but not in the terminal, as the rows with \x8e and
  // \xe9 show.
  const Row rows[] = {
      {"\0Lucky Luke\0Luke Lucky\0ansi/115200\0"s, RloginStartState::Done, "Lucky Luke",
       "Luke Lucky", "ansi/115200", ""},
      {"\0\0\0\0"s, RloginStartState::Done, "", "", "", ""},
      {"\0a\0b\0xterm/38400\0"
       "2\r\0"s,
       RloginStartState::Done, "a", "b", "xterm/38400", "2\r\0"s},
      {"\0\x8e"
       "DI\0b\0ansi\0"s,
       RloginStartState::Done,
       "\x8e"
       "DI",
       "b", "ansi", ""},  // CP437 in a name
      {"\0"s + user32 + "\0"s + user32 + "\0"s + term64 + "\0"s, RloginStartState::Done, user32,
       user32, term64, ""},
      {"\0a\0b\0ansi"s, RloginStartState::NeedMore, "a", "b", "ansi", ""},  // no last NUL yet
      {"\0Lucky Luke"s, RloginStartState::NeedMore, "Lucky Luke", "", "", ""},
      {"Lucky Luke\0b\0ansi\0"s, RloginStartState::Bad, "", "", "", ""},  // no opening NUL
      {"\0"s + user32 + "x\0b\0ansi\0"s, RloginStartState::Bad, user32, "", "", ""},
      {"\0a\0"s + user32 + "x\0ansi\0"s, RloginStartState::Bad, "a", user32, "", ""},
      {"\0a\0b\0"s + term64 + "x\0"s, RloginStartState::Bad, "a", "b", term64, ""},
      {"\0Lucky\x1b[2J\0b\0ansi\0"s, RloginStartState::Bad, "Lucky", "", "", ""},
      {"\0a\0b\r\0ansi\0"s, RloginStartState::Bad, "a", "b", "", ""},
      {"\0a\0b\0ansi\x7f\0"s, RloginStartState::Bad, "a", "b", "ansi", ""},
      {"\0a\0b\0ans\xe9\0"s, RloginStartState::Bad, "a", "b", "ans", ""},
      {"\0a\0b\0ansi\r\n"s, RloginStartState::Bad, "a", "b", "ansi", ""},  // a line end, no NUL
  };
  for (const Row& r : rows) {
    // The first size is larger than the row, so one Feed takes it all. At one byte, what follows
    // the start arrives in Feeds of its own after Done and must still reach rest().
    for (size_t piece : {r.bytes.size() + 1, size_t{1}, size_t{3}}) {
      RloginStartReader reader;
      // Only the last answer is compared, so a state decided in an earlier piece has to hold
      // through the later ones.
      RloginStartState last = RloginStartState::NeedMore;
      for (size_t i = 0; i < r.bytes.size(); i += piece)
        last = reader.Feed(std::string_view(r.bytes).substr(i, piece));
      SCOPED_TRACE(testing::PrintToString(r.bytes) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(last, r.state);
      EXPECT_EQ(reader.state(), r.state);
      EXPECT_EQ(reader.start().clientUser, r.client);
      EXPECT_EQ(reader.start().serverUser, r.server);
      EXPECT_EQ(reader.start().terminal, r.terminal);
      EXPECT_EQ(reader.rest(), r.rest);
      // A reason is given exactly when the start is refused; NeedMore and Done leave it empty.
      EXPECT_EQ(reader.why().empty(), r.state != RloginStartState::Bad) << reader.why();
    }
  }
}

// Both decisions are final, but Done goes on collecting bytes while Bad drops them.
TEST(RloginStart, BytesAfterADecisionAreKeptOrIgnored) {
  RloginStartReader done;
  EXPECT_EQ(done.Feed("\0a\0b\0ansi\0x"s), RloginStartState::Done);
  EXPECT_EQ(done.Feed("\xff\xffss"s), RloginStartState::Done);
  // The rest grows across Feeds: "x" from the first, then the four bytes of the second, unchanged.
  EXPECT_EQ(done.rest(), "x\xff\xffss");
  RloginStartReader bad;
  EXPECT_EQ(bad.Feed("x"), RloginStartState::Bad);
  // A well-formed start does not revive a reader that has refused one; its fields stay empty.
  EXPECT_EQ(bad.Feed("\0a\0b\0ansi\0"s), RloginStartState::Bad);
  EXPECT_EQ(bad.start().clientUser, "");
  EXPECT_EQ(bad.rest(), "");
}

// The client's name wins, the server's stands in when it is empty, and two empty names give an
// empty one.
TEST(RloginStart, NameAndProfileComeFromTheFields) {
  EXPECT_EQ(RloginCallerName({"Lucky Luke", "Luke", "ansi"}), "Lucky Luke");
  EXPECT_EQ(RloginCallerName({"", "Luke", "ansi"}), "Luke");
  EXPECT_EQ(RloginCallerName({"", "", "ansi"}), "");
  struct Row {
    const char* terminal;
    TerminalProfile profile;
  };
  // Only the part before the slash counts, and its case does not matter. An ANSI type must match
  // in full, so "ansi-bbsx" falls to Auto, as do unknown and empty types.
  const Row rows[] = {
      {"ansi-bbs/115200", TerminalProfile::Bbs},
      {"ANSI/9600", TerminalProfile::Bbs},
      {"pcansi", TerminalProfile::Bbs},
      {"ansi", TerminalProfile::Bbs},
      {"xterm-256color/38400", TerminalProfile::Modern},
      {"XTERM", TerminalProfile::Modern},
      {"linux-utf8/9600", TerminalProfile::Modern},
      {"UTF-8", TerminalProfile::Modern},
      {"vt100/9600", TerminalProfile::Auto},
      {"ansi-bbsx", TerminalProfile::Auto},
      {"syncterm", TerminalProfile::Auto},
      {"", TerminalProfile::Auto},
      {"ans/utf8", TerminalProfile::Auto},  // the speed is not the type
  };
  for (const Row& r : rows) EXPECT_EQ(RloginProfile(r.terminal), r.profile) << r.terminal;
}

}  // namespace
}  // namespace mp

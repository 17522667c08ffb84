// The built-in screens on a caller's 80 x 25 ANSI terminal: every cell of each board against the
// board's layout, the sequences the streams may use, and the choice of a screen by its name.
#include "terminal/builtin_screens.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/caller_screen.h"

namespace mp {
namespace {

using test::CallerScreen;

constexpr char kH = '\xc4';  // the single-line box characters of CP437
constexpr char kFull = '\xdb';

// The count is cast to size_t, so n must not be negative: a slightly negative number would turn
// into a huge length. Fill relies on this too, since it passes last - first + 1.
std::string Rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }

// What a cell must show, in SetColor numbers (16 added to the foreground for blinking).
struct Want {
  char ch = ' ';
  int fg = 7;
  int bg = 0;
  // Check skips a ruled cell altogether, so whoever sets the flag must test the cell itself, as
  // CheckBlockLetters and CheckLottoTitle do.
  bool ruled = false;  // checked by a rule of its own instead (block letters)
};

// The whole expected screen: every cell not put is a blank on black.
class Layout {
 public:
  // Each Put replaces the whole cell, so the last one wins: boards first lay a filled area and
  // then write labels over it. It also clears ruled, so a Put after Rule brings the cell back into
  // the plain comparison. There is no clipping: text running past column 80 goes on in column 1 of
  // the next row.
  void Put(int row, int col, std::string_view text, int fg, int bg = 0) {
    for (char c : text) At(row, col++) = Want{.ch = c, .fg = fg, .bg = bg};
  }
  void Fill(int row, int first, int last, char c, int fg, int bg = 0) {
    Put(row, first, Rep(last - first + 1, c), fg, bg);
  }
  // Sets only the flag and keeps the character and colours already there. It has to run before
  // Check, which is the only reader of the flag.
  void Rule(int row, int first, int last) {
    for (int c = first; c <= last; ++c) At(row, c).ruled = true;
  }

  // A blank shows only its background, so its foreground and blink are not compared.
  void Check(const CallerScreen& s) const {
    int misses = 0;
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        const Want& w = cells_[(r - 1) * 80 + (c - 1)];
        if (w.ruled) continue;
        // Layout text is held as CP437 bytes while the screen reports Unicode code points. The
        // cast to uint8_t comes first because char may be signed, and then '\xc4' would be
        // negative instead of 196.
        uint32_t want = CallerScreen::Cp437Codepoint(static_cast<uint8_t>(w.ch));
        bool blank = w.ch == ' ';
        // A wanted foreground packs the blink into bit 4. The 31 of the "+" on the wallet board,
        // for example, is split into colour 31 & 15 = 15 and blink, because 31 > 15.
        bool ok = s.CodepointAt(r, c) == want && s.Bg(r, c) == w.bg &&
                  (blank || (s.Fg(r, c) == (w.fg & 15) && s.Blink(r, c) == (w.fg > 15)));
        // The counter goes up only for a wrong cell, because && stops at !ok. The first 12 misses
        // are printed in full and the rest are only counted, so a board shifted by one column does
        // not bury the log under hundreds of messages.
        if (!ok && ++misses <= 12) {
          ADD_FAILURE() << "row " << r << " col " << c << ": want '"
                        << CallerScreen::Utf8FromCp437(std::string(1, w.ch)) << "' " << w.fg
                        << " on " << w.bg << ", got '" << s.Text(r, c, 1) << "' " << s.Fg(r, c)
                        << (s.Blink(r, c) ? "+blink" : "") << " on " << s.Bg(r, c);
        }
      }
    }
    EXPECT_EQ(misses, 0) << "cells that differ from the layout";
  }

 private:
  // Rows and columns count from 1 as on the terminal: (1, 1) is index 0 and (25, 80) is index 24 *
  // 80 + 79 = 1999, the last cell. Nothing checks the range.
  Want& At(int row, int col) { return cells_[(row - 1) * 80 + (col - 1)]; }
  std::array<Want, 25 * 80> cells_{};
};

void Render(CallerScreen& s, BuiltinScreen screen) {
  for (std::string_view chunk : ScreenChunks(screen)) s.Feed(chunk);
}

// Block letters of the half and full blocks in one colour on black, filling the region: every
// cell is such a block or a blank, and the letters reach the region's first and last column.
void CheckBlockLetters(Layout& l, const CallerScreen& s, int top, int bottom, int left, int right,
                       int fg) {
  const std::u32string blocks = U"\u2588\u2584\u2580";
  bool leftUsed = false, rightUsed = false;
  for (int r = top; r <= bottom; ++r) {
    // Marking the row as ruled here means the caller must run this check before Layout::Check.
    // Otherwise the letters would be compared with the blanks of the untouched layout and fail.
    l.Rule(r, left, right);
    for (int c = left; c <= right; ++c) {
      uint32_t cp = s.CodepointAt(r, c);
      if (cp == U' ') {
        EXPECT_EQ(s.Bg(r, c), 0) << "row " << r << " col " << c;
        continue;
      }
      EXPECT_NE(blocks.find(static_cast<char32_t>(cp)), std::u32string::npos)
          << "row " << r << " col " << c << ": " << s.Text(r, c, 1);
      EXPECT_EQ(s.Fg(r, c), fg) << "row " << r << " col " << c;
      EXPECT_EQ(s.Bg(r, c), 0) << "row " << r << " col " << c;
      // Collected over all rows of the region: one block anywhere in the first column and one
      // anywhere in the last are enough. This catches letters drawn too narrow or shifted, which
      // the checks of single cells would let through.
      leftUsed |= c == left;
      rightUsed |= c == right;
    }
  }
  EXPECT_TRUE(leftUsed && rightUsed) << "the letters span columns " << left << "-" << right;
}

// ---- The parts the four game boards share. ----

void MessageFrame(Layout& l) {
  l.Put(1, 1, "\xda" + Rep(77, kH) + "\xbf", 7);
  for (int r : {2, 3}) {
    l.Put(r, 1, "\xb3", 7);
    l.Put(r, 79, "\xb3", 7);
  }
  l.Put(4, 1, "\xc0" + Rep(77, kH) + "\xd9", 7);
}

// Screen rows counted from 1. The label rows run from firstLabel to lastLabel inclusive, and
// PlayerPanels paints the background of each of them whether or not a label is put there.
struct PanelRows {
  int header, firstLabel, lastLabel, closing;
};
struct PanelLabel {
  int row;
  std::string_view label;  // from column 3
  std::string_view command;
  int commandCol;
};
// How the row under the labels looks: background only, a line inset by one cell at each end of
// both panels, or that line plus a full block in the gap between the panels.
enum class Closing { Blank, Rule, RuleAndBlock };

// Paints the stats panel on columns 1-37 and the commands panel on columns 39-79; column 38 stays
// a black gap. Backgrounds are filled before the labels are written, because a later Put replaces
// the cell. Call it after anything else that touches these rows, or its fills would wipe that out.
void PlayerPanels(Layout& l, PanelRows rows, const std::vector<PanelLabel>& labels, int rightDashes,
                  Closing closing) {
  constexpr int kStats = 7, kCmds = 3;  // backgrounds; text in 0
  int h = rows.header;
  l.Put(h, 1, " " + Rep(11, kH) + " PLAYER STATS " + Rep(10, kH) + " ", 0, kStats);
  // The title takes 1 + 14 + 10 + rightDashes cells from column 39, so it ends in column 63 +
  // rightDashes and the fill below starts one further on. With 14 dashes it ends in column 77 and
  // two blanks follow; with 15 it ends in 78 and one follows.
  l.Put(h, 39, " " + Rep(14, kH) + " COMMANDS " + Rep(rightDashes, kH), 0, kCmds);
  l.Fill(h, 64 + rightDashes, 79, ' ', 0, kCmds);
  for (int r = rows.firstLabel; r <= rows.lastLabel; ++r) {
    l.Fill(r, 1, 37, ' ', 0, kStats);
    l.Fill(r, 39, 79, ' ', 0, kCmds);
  }
  for (const PanelLabel& p : labels) {
    l.Put(p.row, 3, p.label, 0, kStats);
    l.Put(p.row, p.commandCol, p.command, 0, kCmds);
  }
  l.Fill(rows.closing, 1, 37, ' ', 0, kStats);
  l.Fill(rows.closing, 39, 79, ' ', 0, kCmds);
  if (closing != Closing::Blank) {
    l.Fill(rows.closing, 2, 36, kH, 0, kStats);
    l.Fill(rows.closing, 40, 78, kH, 0, kCmds);
  }
  // A black block on black looks like an empty gap, but it is a character the stream must send.
  // Check compares it as such, so a plain blank here would be a miss.
  if (closing == Closing::RuleAndBlock) l.Put(rows.closing, 38, "\xdb", 0, 0);
}

struct Text {
  int row, col, fg;
  std::string_view text;
};

// Entries are written in order, all on black, so a later entry may recolour part of an earlier
// one.
void PutAll(Layout& l, const std::vector<Text>& texts) {
  for (const Text& t : texts) l.Put(t.row, t.col, t.text, t.fg);
}

// ---- The boards. ----

TEST(BuiltinScreens, LuckyDiceBoard) {
  CallerScreen s;
  Render(s, BuiltinScreen::Dice);
  Layout l;
  MessageFrame(l);
  PutAll(l, {
                {6, 3, 14, "1."},
                {6, 6, 3, "Select a LUCKY NUMBER (1-6) using"},
                {6, 40, 14, "N"},
                {6, 42, 3, "command"},
                {6, 53, 14, "(default = 3)"},
                {7, 3, 14, "2."},
                {7, 6, 3, "Place your bet using the"},
                {7, 31, 14, "B"},
                {7, 33, 3, "command"},
                {7, 53, 14, "(default = half your cash)"},
                {8, 3, 14, "3."},
                {8, 6, 3, "Press"},
                {8, 12, 14, "[ENTER]"},
                {8, 20, 3, "to roll dice"},
                {9, 3, 14, "4."},
                {9, 6, 3, "If the number you selected matches none of the dice, you lose your bet"},
                {10, 3, 14, "5."},
                {10, 6, 3, "If your number matches, you win your bet times number of matches \xfd"},
            });
  // Three solid blocks five columns wide and three rows high, at columns 55-59, 63-67 and 71-75.
  for (int left : {55, 63, 71}) {
    for (int r = 13; r <= 15; ++r) l.Fill(r, left, left + 4, kFull, 7);
  }
  PlayerPanels(l, {18, 19, 22, 23},
               {{19, "NAME ..........", "[*]   QUIT, RETURN TO MAIN MENU", 45},
                {20, "YOUR CASH.... $", "[N]     CHANGE LUCKY NUMBER", 45},
                {21, "CURRENT BET.. $", "[B]      CHANGE BET", 45},
                {22, "LUCKY NUMBER...", "[ENTER]   ROLL DICE", 45}},
               14, Closing::Blank);
  CheckBlockLetters(l, s, 12, 15, 3, 50, 4);
  l.Check(s);
}

TEST(BuiltinScreens, HangmanBoard) {
  CallerScreen s;
  Render(s, BuiltinScreen::Hangman);
  Layout l;
  MessageFrame(l);
  constexpr int kWood = 6;
  l.Fill(6, 7, 20, kFull, kWood);
  l.Fill(7, 7, 10, kFull, kWood);
  l.Put(7, 11, "\xdf", kWood);
  l.Fill(8, 7, 8, kFull, kWood);
  l.Put(8, 9, "\xdf", kWood);
  for (int r = 9; r <= 12; ++r) l.Fill(r, 7, 8, kFull, kWood);
  l.Fill(13, 2, 13, kFull, kWood);
  l.Fill(14, 1, 14, kFull, kWood);
  l.Fill(15, 1, 78, kFull, kWood);
  l.Put(7, 19, "\xb3", 7);
  // A full block in black on grey shows as black, yet it differs from a blank: Check compares its
  // character and foreground as well as the background. The same holds for the three rows below.
  l.Put(8, 19, "\xdb", 0, 7);
  for (int r = 9; r <= 11; ++r) l.Fill(r, 18, 20, kFull, 0, 7);
  l.Fill(16, 1, 2, kFull, kWood);
  l.Fill(16, 3, 69, ' ', 0, kWood);
  l.Put(16, 3, "GUESSES SO FAR:", 0, kWood);
  l.Put(16, 57, "GUESSES LEFT:", 0, kWood);
  l.Put(16, 70, "\xdb", kWood);
  // The counter field is brown on brown, so the "9" in its middle cannot be seen by the caller. It
  // still has to be in the stream, because Check reads the character of the cell and not its
  // looks.
  l.Fill(16, 71, 75, ' ', kWood, kWood);
  l.Put(16, 73, "9", kWood, kWood);
  l.Fill(16, 76, 78, kFull, kWood);
  PlayerPanels(l, {18, 19, 22, 23},
               {{19, "NAME.....", "[*]  QUIT HANGMAN, RETURN TO MAIN MENU", 40},
                {20, "CASH.....$", "[$]      CHANGE YOUR BET", 40},
                {21, "BET......$", "[A-Z]  GUESS A LETTER IN THE WORD", 40},
                {22, "PAYOFF...$", "[!]       GUESS THE WORD", 40}},
               15, Closing::Rule);
  l.Check(s);
}

// LOTTO! in outline letters (red, blinking) on rows 5-10, columns 11-69; rows 6-9 are filled
// with ":" (yellow, blinking) around and between the letters, from column 1 to 79.
void CheckLottoTitle(Layout& l, const CallerScreen& s) {
  const std::u32string box = U"\u2502\u2524\u2510\u2514\u2534\u252c\u251c\u2500\u253c\u2518\u250c";
  for (int r = 5; r <= 10; ++r) {
    bool filled = r >= 6 && r <= 9;
    // Column 80 is left out of the rule, so Layout::Check still demands a blank there.
    l.Rule(r, 1, 79);
    for (int c = 1; c <= 79; ++c) {
      bool letters = c >= 11 && c <= 69;
      uint32_t cp = s.CodepointAt(r, c);
      std::string where = "row " + std::to_string(r) + " col " + std::to_string(c);
      EXPECT_EQ(s.Bg(r, c), 0) << where;
      if (cp == U':' && filled) {
        EXPECT_EQ(s.Fg(r, c), 14) << where;
        EXPECT_TRUE(s.Blink(r, c)) << where;
      } else if (letters && box.find(static_cast<char32_t>(cp)) != std::u32string::npos) {
        EXPECT_EQ(s.Fg(r, c), 4) << where;
        EXPECT_TRUE(s.Blink(r, c)) << where;
      } else {
        // What is left must be a blank, and only where one is allowed: inside columns 11-69, or
        // anywhere on rows 5 and 10. A blank in column 5 of row 7 fails, since ":" is due there,
        // and a ":" on row 5 fails because that row is not filled.
        EXPECT_TRUE(cp == U' ' && (letters || !filled)) << where << ": '" << s.Text(r, c, 1) << "'";
      }
    }
  }
  for (int c : {11, 69}) {  // the letters span the region
    EXPECT_NE(s.CodepointAt(5, c), U' ') << "col " << c;
    EXPECT_NE(s.CodepointAt(10, c), U' ') << "col " << c;
  }
}

TEST(BuiltinScreens, LottoBoard) {
  CallerScreen s;
  Render(s, BuiltinScreen::Lotto);
  Layout l;
  MessageFrame(l);
  PutAll(l, {
                {12, 2, 4, "MATCHES"},
                {12, 15, 4, "ODDS"},
                {12, 27, 4, "PAYOFF"},
                {13, 4, 2, "6:6"},
                {13, 10, 2, "1 in 7,059,052"},
                {13, 27, 2, "Jackpot"},
                {14, 4, 2, "5:6"},
                {14, 12, 2, "1 in 30,961"},
                {14, 29, 2, "50%"},
                {15, 4, 2, "4:6"},
                {15, 13, 2, "1 in  664"},
                {15, 29, 2, "15%"},
                {16, 4, 2, "3:6"},
                {16, 14, 2, "1 in 42"},
                {16, 29, 2, "05%"},
                {17, 4, 2, "2:6"},
                {17, 14, 2, "1 in 14"},
                {17, 29, 2, "01%"},
            });
  const std::pair<int, std::string_view> boxes[] = {{12, "YOUR 6-DIGIT NUMBER"},
                                                    {15, "THE  LOTTO!  NUMBER"}};
  // Each box covers columns 38-78 on three rows. The left part of its top ends in column 48, the
  // title of 19 characters fills 49-67 and the right part runs from 68 to 78, so a title of
  // another length would break the frame.
  for (auto [top, title] : boxes) {
    l.Put(top, 38, "\xda" + Rep(8, kH) + "[ ", 2);
    l.Put(top, 49, title, 4);
    l.Put(top, 68, " ]" + Rep(8, kH) + "\xbf", 2);
    l.Put(top + 1, 38, "\xb3", 2);
    l.Put(top + 1, 78, "\xb3", 2);
    l.Put(top + 2, 38, "\xc0" + Rep(39, kH) + "\xd9", 2);
  }
  PlayerPanels(l, {19, 20, 22, 23},
               {{20, "NAME............", "[*] QUIT PLAYING, RETURN TO MAIN MENU", 40},
                {21, "YOUR CASH.......$", "[$] PURCHASE MORE THAN 1 LOTTO! TICKET", 40},
                {22, "CURRENT JACKPOT.$", "WITH SAME NUMBER   ($5 EACH)", 44}},
               14, Closing::RuleAndBlock);
  CheckLottoTitle(l, s);
  l.Check(s);
}

TEST(BuiltinScreens, LostWalletBoard) {
  CallerScreen s;
  Render(s, BuiltinScreen::Wallet);
  Layout l;
  MessageFrame(l);
  // The "!" at row 10, column 69 lies on the "!" of "have won so far!" (54 + 15) and changes its
  // colour from 15 to 14, so it has to come after that text. The 31 of the "+" is colour 15 with
  // blinking.
  PutAll(l, {
                {6, 2, 15,
                 "A wallet is hidden somewhere on this grid.  It may be someone  ELSE's  wallet,"},
                {7, 1, 15,
                 "(in which case, your total cash will increase when you find it)   or, it may be"},
                {8, 54, 15, "YOURS!  (in which case, it"},
                {9, 54, 15, "contains all the money you"},
                {10, 54, 15, "have won so far!)   Either"},
                {10, 69, 14, "!"},
                {11, 54, 15, "way,  the  longer it takes"},
                {12, 54, 15, "you to get the wallet, the"},
                {13, 54, 15, "less cash will be in it!"},
                {15, 63, 15, "North"},
                {16, 60, 15, "West"},
                {16, 65, 31, "+"},
                {16, 67, 15, "East"},
                {17, 63, 15, "South"},
            });
  // The grid: crossings in the even columns 2-52 on rows 8-16, lines between them.
  for (int r = 8; r <= 16; ++r) {
    // The left, middle and right crossing for this row: corners and tees on the top and bottom
    // rows, side tees and full crosses between.
    const char* ends = r == 8 ? "\xda\xc2\xbf" : r == 16 ? "\xc0\xc1\xd9" : "\xc3\xc5\xb4";
    for (int c = 2; c <= 52; ++c) {
      // Odd columns carry the line and even ones a crossing, so c = 2 takes ends[0], c = 52 takes
      // ends[2] and the 24 crossings between them take ends[1].
      char ch = c % 2 == 1 ? kH : c == 2 ? ends[0] : c == 52 ? ends[2] : ends[1];
      l.Put(r, c, std::string(1, ch), 2);
    }
    // Numbers count upwards from the bottom: row 16 is 1 and row 8 is 9.
    l.Put(r, 1, std::to_string(17 - r), 4);
  }
  // Each letter stands under its crossing, A in column 2 and Z in column 2 + 2 * 25 = 52, which
  // with the row numbers gives the coordinates A1 to Z9.
  for (int k = 0; k < 26; ++k) l.Put(17, 2 + 2 * k, std::string(1, static_cast<char>('A' + k)), 4);
  PlayerPanels(l, {19, 20, 22, 23},
               {{20, "NAME.......", "[*] QUIT PLAYING, RETURN TO MAIN MENU", 40},
                {21, "YOUR CASH..$", "[A1-Z9]    COORDINATES OF WALLET", 40},
                {22, "CASH IN WALLET..$", "(letter first, then number)", 48}},
               14, Closing::RuleAndBlock);
  l.Check(s);
}

TEST(BuiltinScreens, MainMenu) {
  CallerScreen s;
  Render(s, BuiltinScreen::GameMenu);
  Layout l;
  constexpr int kFrame = 15;
  const std::string across = Rep(74, '\xcd');
  l.Put(1, 1, "\xc9" + across + "\xbb", kFrame);
  for (int r = 2; r <= 20; ++r) {
    l.Put(r, 1, "\xba", kFrame);
    l.Put(r, 76, "\xba", kFrame);
  }
  // These dividers replace the side bars just put at both ends of their rows, so they must follow
  // the loop above.
  for (int r : {3, 9, 11}) l.Put(r, 1, "\xcc" + across + "\xb9", kFrame);
  l.Put(11, 39, "\xcb", kFrame);
  for (int r = 12; r <= 19; ++r) l.Put(r, 39, "\xba", kFrame);
  PutAll(l, {
                {13, 10, 4, "1)"},
                {13, 13, 3, "HANGMAN"},
                {13, 45, 4, "5)"},
                {13, 48, 3, "TOP 10 UNDER $1 BILLION"},
                {15, 10, 4, "2)"},
                {15, 13, 3, "LUCKY DICE"},
                {15, 45, 4, "6)"},
                {15, 48, 3, "BILLIONAIRE LIST"},
                {17, 10, 4, "3)"},
                {17, 13, 3, "LOST WALLET"},
                {17, 45, 4, "7)"},
                {17, 48, 3, "RETURN TO BBS..."},
                {19, 10, 4, "4)"},
                {19, 13, 3, "LOTTO!"},
                {19, 45, 4, "8)"},
                {19, 48, 3, "SOURCE CODE INFO"},
            });
  // A tab of 21 cells on columns 29-49. Its "\xca" falls in column 29 + 10 = 39 and closes the
  // vertical divider that starts on row 11.
  l.Put(20, 29, "\xc9" + Rep(9, '\xcd') + "\xca" + Rep(9, '\xcd') + "\xbb", kFrame);
  l.Put(21, 1, "\xcc" + Rep(27, '\xcb') + "\xb9", kFrame);
  l.Put(21, 49, "\xcc" + Rep(26, '\xcb') + "\xb9", kFrame);
  // The 76 cells match the frame's width: 1 + 28 + 19 + 27 + 1. The plain stretch lies on columns
  // 30-48, below the part of row 21 that stays blank.
  l.Put(22, 1, "\xc8" + Rep(28, '\xca') + Rep(19, '\xcd') + Rep(27, '\xca') + "\xbc", kFrame);
  CheckBlockLetters(l, s, 4, 7, 8, 69, 4);
  l.Check(s);
}

// ---- The streams. ----

struct Board {
  BuiltinScreen screen;
  std::string_view opening;
  size_t size;  // the stream size the door was designed around
};

// The menu alone opens with bold on, which makes the default grey into colour 15, the colour of
// its frame.
constexpr std::array<Board, 5> kBoards = {{
    {BuiltinScreen::GameMenu, "\x1b[40m\x1b[2J\x1b[0;1m", 1447},
    {BuiltinScreen::Hangman, "\x1b[40m\x1b[2J\x1b[0m", 1301},
    {BuiltinScreen::Dice, "\x1b[40m\x1b[2J\x1b[0m", 1707},
    {BuiltinScreen::Wallet, "\x1b[40m\x1b[2J\x1b[0m", 2107},
    {BuiltinScreen::Lotto, "\x1b[40m\x1b[2J\x1b[0m", 2131},
}};

TEST(BuiltinScreens, BoardsOpenAndCloseWithTheirOwnChunks) {
  for (const Board& b : kBoards) {
    auto chunks = ScreenChunks(b.screen);
    // An opening, at least one chunk of content and a closing. The assertion also keeps front()
    // and back() from being called on an empty list.
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front(), b.opening);
    EXPECT_EQ(chunks.back(), "\x1b[0m\x1b[255D");
    // After the stream the caller's pen is plain grey on black and the cursor in column 1.
    CallerScreen s;
    Render(s, b.screen);
    EXPECT_EQ(s.CursorCol(), 1);
    // The pen itself cannot be read, so a character is written into the last cell and its colours
    // are taken as the pen's.
    s.Feed("\x1b[25;80HX");
    EXPECT_EQ(s.Fg(25, 80), 7);
    EXPECT_EQ(s.Bg(25, 80), 0);
    EXPECT_FALSE(s.Blink(25, 80));
  }
}

TEST(BuiltinScreens, BoardStreamsStayNearTheirDesignedSize) {
  for (const Board& b : kBoards) {
    size_t size = 0;
    for (std::string_view chunk : ScreenChunks(b.screen)) size += chunk.size();
    // Multiplying first matters in integer arithmetic, as 3 / 4 alone would be 0. For the menu's
    // 1447 the limits are 1085 and 1591 bytes.
    EXPECT_GE(size, b.size * 3 / 4) << static_cast<int>(b.screen);
    EXPECT_LE(size, b.size * 11 / 10) << static_cast<int>(b.screen);
  }
}

// Why a stream is not made of text and the listed sequences alone; "" when it is.
std::string ForeignSequence(std::string_view s, bool lastChunk) {
  for (size_t i = 0; i < s.size(); ++i) {
    auto b = static_cast<uint8_t>(s[i]);
    // Bytes from 0x80 up pass as CP437 characters. CR, LF and NUL are refused too, so boards can
    // move the cursor only by sequences or by printing.
    if (b == 0x7F || (b < 0x20 && b != 0x1B)) return "control byte " + std::to_string(b);
    if (b != 0x1B) continue;
    if (i + 1 >= s.size() || s[i + 1] != '[') return "ESC without [";
    size_t j = i + 2;
    std::vector<int> params;
    std::string digits;
    for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
      if (s[j] == ';') {
        if (digits.empty()) return "empty parameter";
        params.push_back(std::stoi(digits));
        digits.clear();
      } else {
        digits += s[j];
      }
    }
    if (j >= s.size()) return "unfinished sequence";
    // The last parameter has no semicolon behind it, so the loop has not stored it yet.
    if (!digits.empty()) params.push_back(std::stoi(digits));
    std::string seq(s.substr(i, j - i + 1));
    bool ok = false;
    switch (s[j]) {
      case 'H':
        // The size is tested first, so params[0] is never read from an empty list and a bare ESC[H
        // is refused. One parameter is a row alone, as in ESC[5H.
        ok = (params.size() == 1 || params.size() == 2) && params[0] >= 1 && params[0] <= 25 &&
             (params.size() == 1 || (params[1] >= 1 && params[1] <= 80));
        break;
      case 'C': ok = params.size() == 1 && params[0] >= 1; break;
      case 's':
      case 'u': ok = params.empty(); break;
      case 'J': ok = params == std::vector<int>{2}; break;
      case 'm':
        ok = !params.empty();
        for (int p : params) {
          ok = ok && (p == 0 || p == 1 || p == 5 || (p >= 30 && p <= 37) || (p >= 40 && p <= 47));
        }
        break;
      // Moving left is allowed only as the exact closing sequence of a stream; the whole text is
      // compared, so no other distance passes.
      case 'D': ok = lastChunk && seq == "\x1b[255D"; break;
      default: break;
    }
    if (!ok) return "sequence ESC" + seq.substr(1);
    i = j;
  }
  return "";
}

TEST(BuiltinScreens, BoardsUseOnlyTheListedSequences) {
  for (const Board& b : kBoards) {
    auto chunks = ScreenChunks(b.screen);
    for (size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_EQ(ForeignSequence(chunks[i], i + 1 == chunks.size()), "")
          << "screen " << static_cast<int>(b.screen) << " chunk " << i;
    }
  }
  // The scan itself finds what it must.
  EXPECT_NE(ForeignSequence("\x1b[K", false), "");
  EXPECT_NE(ForeignSequence("\x1b[7m", false), "");
  // Being in the last chunk is not enough: the distance has to be 255.
  EXPECT_NE(ForeignSequence("\x1b[3D", true), "");
  EXPECT_NE(ForeignSequence("ab\r\n", false), "");
}

TEST(BuiltinScreens, InformationPagesArePlainLines) {
  struct Page {
    BuiltinScreen screen;
    size_t lines;
  };
  for (Page p : {Page{BuiltinScreen::SourceCode, 21}, Page{BuiltinScreen::Address, 22}}) {
    auto chunks = ScreenChunks(p.screen);
    ASSERT_EQ(chunks.size(), p.lines);
    CallerScreen s;
    // Erasing also homes the cursor on this terminal, so line i of the page lands on row i + 1.
    s.Feed("\x1b[2J");
    std::string all;
    for (size_t i = 0; i < chunks.size(); ++i) {
      std::string_view line = chunks[i];
      ASSERT_GE(line.size(), 2u);
      // The line feed comes first and the carriage return second, the reverse of the usual order.
      EXPECT_EQ(line.substr(line.size() - 2), "\n\r") << "line " << i + 1;
      std::string_view text = line.substr(0, line.size() - 2);
      // Staying out of column 80 avoids the automatic wrap, which could add an empty row before
      // the line's own line feed.
      EXPECT_LE(text.size(), 79u) << "line " << i + 1;
      for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << i + 1;
      s.Feed(line);
      // Trailing blanks are cut from the expected text because RowText gives a row without them.
      std::string_view shown = text;
      while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
      EXPECT_EQ(s.RowText(static_cast<int>(i) + 1), shown) << "line " << i + 1;
      // The lines are joined with a blank so that the end of one and the start of the next cannot
      // form a searched word.
      all += text;
      all += ' ';
    }
    EXPECT_EQ(s.CursorRow(), static_cast<int>(p.lines) + 1);
    EXPECT_EQ(s.CursorCol(), 1);
    if (p.screen == BuiltinScreen::Address) {
      for (std::string_view needed : {"README", "./scripts/play", "./scripts/test", "MIT"}) {
        EXPECT_NE(all.find(needed), std::string::npos) << needed;
      }
    } else {
      EXPECT_NE(all.find("open"), std::string::npos);
    }
  }
}

// ---- Choosing a screen by its name. ----

TEST(BuiltinScreens, NameSelectsTheFirstKeywordOfTheTableInUpperCase) {
  struct Case {
    std::string_view name;
    BuiltinScreen screen;
  };
  // The order of the table decides, not the position in the name: "/bbs/HANGMAN/DICE.ANS" gives
  // Dice although HANGMAN stands first in it. Together the cases pin DICE before HANGMAN, and
  // HANGMAN before GAMEMENU, LOTTO and WALLET.
  const Case cases[] = {
      {"/door/GAMEMENU.ANS", BuiltinScreen::GameMenu},
      {"/door/HANGMAN.ANS", BuiltinScreen::Hangman},
      {"/door/DICE.ANS", BuiltinScreen::Dice},
      {"/door/WALLET.ANS", BuiltinScreen::Wallet},
      {"/door/LOTTO.ANS", BuiltinScreen::Lotto},
      {"SOURCECODE", BuiltinScreen::SourceCode},
      {"ADDRESS", BuiltinScreen::Address},
      {"/door/README.ANS", BuiltinScreen::None},
      {"", BuiltinScreen::None},
      // A data directory holding a keyword selects its board for every name under it...
      {"/bbs/HANGMAN/GAMEMENU.ANS", BuiltinScreen::Hangman},
      {"/bbs/HANGMAN/LOTTO.ANS", BuiltinScreen::Hangman},
      {"/bbs/address/GAMEMENU.ANS", BuiltinScreen::GameMenu},
      // ...unless a keyword earlier in the table occurs too.
      {"/bbs/HANGMAN/DICE.ANS", BuiltinScreen::Dice},
      // The test is made on the upper-cased name.
      {"/bbs/doors/hangman/WALLET.ANS", BuiltinScreen::Hangman},
      {"/srv/Lucky Dice/gamemenu.ans", BuiltinScreen::Dice},
      {"/srv/moon/wallet.ans", BuiltinScreen::Wallet},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectScreen(c.name), c.screen) << c.name;
  }
  // A name without a keyword leads to None, which has nothing to send, so rendering it leaves the
  // screen as it was.
  EXPECT_TRUE(ScreenChunks(BuiltinScreen::None).empty());
}

}  // namespace
}  // namespace mp

// Drawing the league's top ten and billionaires.
#include "league/league_screen.h"

#include <string_view>

#include "common/numbers.h"
#include "common/text.h"
#include "settings/settings_file.h"
#include "store/data_file.h"
#include "terminal/line_editor.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"

namespace mp {

namespace {

// The league's two screens are drawn at fixed rows and columns: a ranked list in a frame, then the
// billionaires in pages of ten. ShowLeague loads the settings and the table, ShowLeagueScreens
// takes both sorted lists from that one table, and the functions below them only place text. The
// column constants depend on each other and on positions written out in the frame code, so a
// change to one means checking the others.
constexpr int kShownRanks = 10;
constexpr int kFirstListRow = 9;
constexpr int kNameColumn = 21;
constexpr size_t kNameWidth = 22;  // columns 21 to 42
constexpr int kBoardColumn = 44;   // the tag, columns 44 to 51; the frame's "$ " stands at 53
constexpr int kMoneyColumn = 55;

constexpr std::string_view kTitle = " LEAGUE TOP TEN PLAYERS UNDER $1 BILLION ";
constexpr std::string_view kColumnHeads = "    PLAYER                 BOARD       BANK ACCOUNT ";
constexpr std::string_view kNobodySent = "NO BOARD HAS SENT ITS STANDINGS YET";

constexpr size_t kLeaderWidth = 42;  // name and dots: the board at column 52, the date at 62
constexpr size_t kBoardWidth = 10;
constexpr char kLeaderDot = '\xfa';
constexpr int kPageSize = 10;
constexpr int kFirstEntryRow = 5;
constexpr int kEntryColumn = 10;
constexpr std::string_view kHallHeads =
    " PLAYER                                   BOARD     DATE      ";
constexpr std::string_view kMorePrompt = "PRESS [ENTER] FOR MORE NAMES...";
constexpr std::string_view kNobodyBillion = "NOBODY IN THE LEAGUE HAS SCORED A BILLION YET! ";

// The league's name centred on a row, yellow on black.
void DrawLeagueName(Terminal& t, int row, const std::string& leagueName) {
  std::string name = ShownText(leagueName, 60);
  SetColor(t, 14, 0);
  // A name of 20 characters starts at column 31 and ends at column 50, the middle of an 80-column
  // row.
  MoveCursor(t, row, 41 - static_cast<int>(name.size() / 2));
  PrintBoth(t, name, ";");
}

void DrawTopTenFrame(Terminal& t, const std::string& leagueName) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  DrawLeagueName(t, 3, leagueName);
  SetColor(t, 0, 3);
  MoveCursor(t, 5, 41 - static_cast<int>(kTitle.size() / 2));
  PrintBoth(t, kTitle, "");
  SetColor(t, 4, 0);
  MoveCursor(t, 7, 17);
  PrintBoth(t, kColumnHeads, "");
  // All ten ranks and dollar signs are drawn however few entries follow, so a short list leaves
  // numbered empty rows.
  for (int rank = 1; rank <= kShownRanks; ++rank) {
    std::string text = SignedDecimal(rank);
    int row = kFirstListRow + rank - 1;
    // The rank is set flush right and ends at column 18 whatever its length: a text of two
    // characters starts at column 17.
    MoveCursor(t, row, 19 - static_cast<int>(text.size()));
    PrintBoth(t, text, ";");
    MoveCursor(t, row, 53);
    PrintBoth(t, "$ ", "");
  }
}

std::string HallLine(const LeagueHallEntry& e) {
  std::string line = ShownText(e.name, kLeaderWidth);
  // A name of 5 characters is followed by 37 dots. The subtraction is unsigned, so this relies on
  // ShownText returning no more than the width it was given; the board's padding below relies on
  // the same.
  line.append(kLeaderWidth - line.size(), kLeaderDot);
  std::string board = ShownText(e.tag, kBoardWidth);
  board.append(kBoardWidth - board.size(), ' ');
  return line + board + ShownText(e.date, 10);
}

void ShowHall(Terminal& t, const std::string& leagueName,
              const std::vector<LeagueHallEntry>& entries) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  DrawLeagueName(t, 1, leagueName);
  SetColor(t, 0, 4);
  MoveCursor(t, 3, kEntryColumn);
  PrintBoth(t, kHallHeads, ";");
  SetColor(t, 7, 0);
  MoveCursor(t, kFirstEntryRow, kEntryColumn);
  // An empty hall gets its message and its pause from one prompt, and returns before the closing
  // pause so the caller is not stopped twice.
  if (entries.empty()) {
    PausePrompt(t, kNobodyBillion, 12, 15);
    return;
  }
  int count = 0;
  for (const LeagueHallEntry& e : entries) {
    // Only the column is set here; the row is wherever the previous print left the cursor.
    // Anything that moves the cursor inside the loop must therefore put it back on the right row.
    MoveCursor(t, CursorRow(t), kEntryColumn);
    PrintBoth(t, HallLine(e), "");
    // The pause comes only when more entries follow: 25 entries stop after 10 and 20, while 20
    // entries stop after 10 only and end at the closing pause.
    if (++count % kPageSize == 0 && count < static_cast<int>(entries.size())) {
      MoveCursor(t, 24, 1);
      PrintBoth(t, kMorePrompt, ";");
      ReadCallerLine(t, 1);
      // The next page is written over this one, and what it does not fill is blanked.
      for (int row = kFirstEntryRow; row < kFirstEntryRow + kPageSize; ++row) {
        MoveCursor(t, row, 1);
        // An entry spans columns 10 to 71 (42 + 10 + 10 characters), so 72 blanks from column 1
        // cover it whole.
        PrintBoth(t, std::string(72, ' '), ";");
      }
      // The loop takes its row from the cursor, which the blanking left lower down, so the next
      // page must be started at the first entry row again.
      MoveCursor(t, kFirstEntryRow, kEntryColumn);
    }
  }
  PausePrompt(t, "", 23, 23);
}

}  // namespace

void DrawLeagueTopTen(Terminal& t, const std::string& leagueName,
                      const std::vector<LeagueRankEntry>& entries) {
  DrawTopTenFrame(t, leagueName);
  SetColor(t, 7, 0);
  // The message stands on the first list row inside the full frame; the loop below then has
  // nothing to draw.
  if (entries.empty()) {
    MoveCursor(t, kFirstListRow, kNameColumn);
    PrintBoth(t, kNobodySent, ";");
  }
  int row = kFirstListRow;
  // The loop has no limit of its own and relies on the caller giving at most ten entries, as
  // LeagueTopTen does; more would run below the frame's ranks.
  for (const LeagueRankEntry& e : entries) {
    MoveCursor(t, row, kNameColumn);
    PrintBoth(t, ShownText(e.name, kNameWidth), ";");
    MoveCursor(t, row, kBoardColumn);
    PrintBoth(t, ShownText(e.tag, 8), ";");
    MoveCursor(t, row, kMoneyColumn);
    PrintMoney(t, e.cash);
    ++row;
  }
}

void ShowLeagueScreens(Terminal& t, const std::string& leagueName, const LeagueTable& table) {
  DrawLeagueTopTen(t, leagueName, LeagueTopTen(table));
  PausePrompt(t, "", 23, 23);
  ShowHall(t, leagueName, LeagueBillionaires(table));
}

void ShowLeague(Terminal& t, const std::string& dataPath) {
  Settings settings;
  LoadSettings(dataPath, settings);  // a visit has read the file already: it can be read
  const std::string& name = settings.league.name;
  // A missing file reads as empty text and parses to a table with no boards, so both screens show
  // their empty messages.
  const LeagueTable table =
      ParseLeagueTable(ReadFileIfExists(dataPath + std::string(kLeagueFileName)).value_or(""));
  ShowLeagueScreens(t, name, table);
}

}  // namespace mp

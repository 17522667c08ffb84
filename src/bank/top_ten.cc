// Drawing the top ten.
#include "bank/top_ten.h"

#include <string>
#include <string_view>

#include "bank/score_file.h"
#include "common/numbers.h"
#include "common/text.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"

namespace mp {

namespace {

constexpr int kShownSlots = 10;
constexpr int kFirstListRow = 9;
constexpr int kLastListRow = 18;
constexpr int kNameColumn = 21;
constexpr int kMoneyColumn = 55;
constexpr size_t kNameWidth = 32;  // columns 21 to 52: the "$ " of the frame stands at 53

void DrawFrame(Terminal& t) {
  SetColor(t, 7, 0);
  ClearScreen(t);
  SetColor(t, 0, 3);
  MoveCursor(t, 5, 24);
  PrintBoth(t, " TOP TEN PLAYERS UNDER $1 BILLION ", "");
  SetColor(t, 4, 0);
  MoveCursor(t, 7, 17);
  PrintBoth(t, "    PLAYER                             BANK ACCOUNT ", "");
  for (int rank = 1; rank <= kShownSlots; ++rank) {
    std::string text = SignedDecimal(rank);
    int row = kFirstListRow + rank - 1;
    MoveCursor(t, row, 19 - static_cast<int>(text.size()));
    PrintBoth(t, text, ";");
    MoveCursor(t, row, 53);
    PrintBoth(t, "$ ", "");
  }
}

// One listed line at the given row; the next line goes where the local cursor ends up.
int PrintLine(Terminal& t, int row, const std::string& name, int32_t cash) {
  MoveCursor(t, row, kNameColumn);
  PrintBoth(t, ShownText(name, kNameWidth), ";");
  MoveCursor(t, row, kMoneyColumn);
  PrintMoney(t, cash);
  return CursorRow(t);
}

}  // namespace

void DrawTopTen(Terminal& t, const ScoreTable& table, const std::optional<ScoreEntry>& caller) {
  DrawFrame(t);
  SetColor(t, 7, 0);
  int row = kFirstListRow;
  for (int i = 1; i <= kShownSlots; ++i) {
    if (caller && BelongsBeforeSlot(table, i, caller->cash))
      row = PrintLine(t, row, caller->name, caller->cash);
    const ScoreEntry& entry = table.slots[i];
    if ((!caller || entry.name != caller->name) && !entry.name.empty())
      row = PrintLine(t, row, entry.name, entry.cash);
  }
  // A caller ranked among the ten pushes the tenth entry to an eleventh line, which is erased.
  if (CursorRow(t) > kLastListRow + 1) {
    MoveCursor(t, kLastListRow + 1, 15);
    EraseToEndOfRow(t);
  }
}

void ShowTopTen(Terminal& t, VisitState& v) {
  DrawTopTen(t, v.scores, ScoreEntry{v.playerName, v.playerCash});
  PausePrompt(t, "", 23, 23);
}

}  // namespace mp

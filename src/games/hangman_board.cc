// Painting the HANGMAN board.
#include "games/hangman_board.h"

#include "common/numbers.h"
#include "games/print_at.h"
#include "terminal/money.h"
#include "terminal/output.h"

namespace mp {

namespace {

// The figure row by row: where the row starts and its pieces (0 for a blank between the feet).
struct FigureRow {
  int row, column;
  // Entries past count are filler that the drawing loop never reaches.
  std::array<int, 3> pieces;
  int count;
};

// The numbers follow the order of kFigurePieces, so row 9's 4, 2, 5 puts the chest between the
// arms. Row 11 starts at column 18, which lands piece 9 at column 20, the same spot as kLastPiece;
// move both together.
constexpr std::array<FigureRow, 4> kFigureRows = {{
    {8, 19, {1, 0, 0}, 1},
    {9, 18, {4, 2, 5}, 3},
    {10, 18, {6, 3, 7}, 3},
    {11, 18, {8, 0, 9}, 3},
}};

}  // namespace

void DrawFigure(Terminal& t, const std::array<char, 9>& pieces) {
  for (const FigureRow& r : kFigureRows) {
    std::string text;
    // The test for 0 comes first because 0 - 1 would index before the array.
    for (int i = 0; i < r.count; ++i) text += r.pieces[i] == 0 ? ' ' : pieces[r.pieces[i] - 1];
    PrintAt(t, r.row, r.column, text);
  }
}

void DrawWord(Terminal& t, std::string_view mask) {
  PrintAt(t, hangman_place::kWord.row, hangman_place::kWord.column, Spaced(mask));
}

// DrawWord uses two columns a letter, so a 7-letter word needs 14 blanks. Pass the length of the
// word still on the board, not of the next one.
void BlankWord(Terminal& t, size_t wordLength) {
  PrintAt(t, hangman_place::kWord.row, hangman_place::kWord.column,
          std::string(2 * wordLength, ' '));
}

void DrawMoney(Terminal& t, BoardPlace field, int32_t amount) {
  MoveCursor(t, field.row, field.column);
  PrintMoney(t, amount);
}

void DrawStats(Terminal& t, const std::string& name, int32_t cash, int32_t bet, int32_t payoff) {
  SetColor(t, 0, 7);
  PrintAt(t, hangman_place::kName.row, hangman_place::kName.column, name);
  DrawMoney(t, hangman_place::kCash, cash);
  DrawMoney(t, hangman_place::kBet, bet);
  DrawMoney(t, hangman_place::kPayoff, payoff);
}

void DrawMisses(Terminal& t, std::string_view misses, int guessesLeft) {
  SetColor(t, 0, 6);
  PrintAt(t, hangman_place::kMisses.row, hangman_place::kMisses.column, misses);
  PrintAt(t, hangman_place::kGuessesLeft.row, hangman_place::kGuessesLeft.column,
          SignedDecimal(guessesLeft));
}

void ShowLetterPrompt(Terminal& t) {
  // Clearing comes before the prompt, which sits on a message row itself. The prompt's trailing
  // blanks run over kLetterField at column 42.
  ClearMessageRows(t);
  PrintAt(t, hangman_place::kPrompt.row, hangman_place::kPrompt.column,
          "Enter a command, or guess a letter :            ");
}

}  // namespace mp

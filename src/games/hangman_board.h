// Painting the HANGMAN board's moving parts: the word, the figure under the gallows, the strip of
// wrong letters and the money fields. The board itself comes from the screens (terminal/screens.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/hangman_rules.h"
#include "games/print_at.h"
#include "terminal/terminal.h"

namespace mp {

namespace hangman_place {
constexpr BoardPlace kPrompt{2, 4};
constexpr BoardPlace kSecondLine{3, 4};
constexpr BoardPlace kLetterField{2, 42};
constexpr BoardPlace kWord{11, 33};       // letter i at column 31 + 2i
constexpr BoardPlace kLastPiece{11, 20};  // the right foot, put up when the caller is hung
constexpr BoardPlace kStrip{15, 19};
constexpr BoardPlace kMisses{16, 19};       // wrong letter i at column 18 + i
constexpr BoardPlace kGuessesLeft{16, 72};  // one blank, then the digit
constexpr BoardPlace kName{19, 12};
constexpr BoardPlace kCash{20, 14};
constexpr BoardPlace kBet{21, 14};
constexpr BoardPlace kPayoff{22, 14};
}  // namespace hangman_place

// pieces[k - 1] is piece k, " " until its wrong letter. Drawn in the current colour.
void DrawFigure(Terminal& t, const std::array<char, 9>& pieces);
// Each character followed by a blank at the word's place, in the current colour.
void DrawWord(Terminal& t, std::string_view mask);
void BlankWord(Terminal& t, size_t wordLength);
// In 0 on 7: name, cash, bet and payoff.
void DrawStats(Terminal& t, const std::string& name, int32_t cash, int32_t bet, int32_t payoff);
// PrintMoney at a money field, in the current colour.
void DrawMoney(Terminal& t, BoardPlace field, int32_t amount);
// In 0 on 6: the wrong letters and the count of guesses left.
void DrawMisses(Terminal& t, std::string_view misses, int guessesLeft);
// ClearMessageRows, then "Enter a command, or guess a letter :" on row 2.
void ShowLetterPrompt(Terminal& t);

}  // namespace mp

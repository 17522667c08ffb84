// The four help pages and their drawing.
#include "games/game_help.h"

#include <cmath>

#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"
#include "terminal/screen_keep.h"

namespace mp {

namespace {

// Builds each game's instructions as a title and a list of lines, then draws such a page in a box
// over the current screen. The page builders only assemble text, putting the rules' own figures
// into it through Money and LossPercent, so a changed setting shows up without touching the
// wording. ShowHelpPage does the drawing and knows nothing of the games, which means a builder
// must keep its lines within the box.
constexpr int kBoxTop = 1, kBoxBottom = 22, kBoxWidth = 80;
constexpr int kBoxColour = 9, kTitleColour = 14, kTextColour = 7;
constexpr int kFirstLine = 4, kTextColumn = 4;

std::string Money(int32_t amount) { return "$" + GroupedAmount(amount); }

// A factor held as a share kept per step, as the percentage lost per step ("20%").
std::string LossPercent(float kept) {
  // Rounding matters because the share is a float: 0.8 kept gives about 19.999999 percent lost,
  // which lround makes 20 and a plain cast would cut to 19.
  return std::to_string(static_cast<int>(std::lround((1.0 - static_cast<double>(kept)) * 100))) +
         "%";
}

void DrawBox(Terminal& t) {
  SetColor(t, kBoxColour, 0);
  MoveCursor(t, kBoxTop, 1);
  PrintBoth(t, "\xc9" + std::string(kBoxWidth - 2, '\xcd') + "\xbb", ";");
  // The sides fill rows 2 to 21 only, since rows 1 and 22 are whole lines of their own: two
  // corners and 78 glyphs between them, 80 columns in all.
  for (int row = kBoxTop + 1; row < kBoxBottom; ++row) {
    MoveCursor(t, row, 1);
    PrintBoth(t, "\xba", ";");
    MoveCursor(t, row, kBoxWidth);
    PrintBoth(t, "\xba", ";");
  }
  MoveCursor(t, kBoxBottom, 1);
  PrintBoth(t, "\xc8" + std::string(kBoxWidth - 2, '\xcd') + "\xbc", ";");
}

}  // namespace

HelpPage HangmanHelp(const HangmanRules& rules) {
  return {"HOW TO PLAY HANGMAN",
          {
              "A word is hidden on the gallows. Guess it one letter at a time.",
              "",
              "Your bet starts at half your cash. Change it with [$] before your first",
              "wrong letter; after that the bet stands.",
              "",
              "Every wrong letter adds a piece to the figure and cuts the payoff by " +
                  LossPercent(rules.payoffShrink) + ".",
              "The " + std::to_string(kGuesses) +
                  "th wrong letter completes the figure: you lose your bet.",
              "",
              "Find every letter and you win the payoff.",
              "Know the word? Press [!] and type it: right wins the payoff plus a",
              Money(rules.wordBonus) + " bonus, wrong costs your bet at once.",
              "",
              "[ENTER] alone guesses the first letter you have not tried.",
              "[*] leaves: free before a wrong letter, your bet after one.",
              "The richer you are, the harder the words.",
          }};
}

HelpPage DiceHelp(const DiceRules& rules) {
  std::string wins;
  // The index is the number of matching dice. Slot 0 is passed over because no match loses the
  // bet, and the comma starts at the second entry: multipliers 2, 3 and 4 would read "2 for 1, 3
  // for 2, 4 for 3".
  for (size_t m = 1; m < rules.multiplier.size(); ++m)
    wins += std::string(m > 1 ? ", " : "") + std::to_string(rules.multiplier[m]) + " for " +
            std::to_string(m);
  return {"HOW TO PLAY LUCKY DICE",
          {
              "Pick a lucky number from 1 to 6 with [N] (" + std::to_string(rules.luckyNumber) +
                  " to start) and a bet with [B]",
              "(half your cash to start). [ENTER] rolls three dice.",
              "",
              "No die shows your number: you lose the bet.",
              "Dice that show it win the bet times: " + wins + " matching.",
              "",
              "The bet stays as you set it, roll after roll, until you change it.",
              "[*] takes you back to the main menu.",
          }};
}

// The shrink factor is the share kept at each try, not the share lost, so it goes through
// LossPercent: 0.9 is shown as 10%.
HelpPage WalletHelp(const WalletRules& rules) {
  return {"HOW TO PLAY LOST WALLET",
          {
              "A wallet is lost somewhere on the grid: letters A to Z run west to east,",
              "digits 1 to 9 south to north.",
              "",
              "Name a point, like M5. A miss is marked with the try's number, and you are",
              "told which way the wallet lies: NORTH, SOUTHEAST and so on.",
              "",
              "The wallet holds as much as you have, and loses " + LossPercent(rules.shrink) +
                  " of it at every try.",
              "",
              "Found it? Most times it is someone else's: what is in it is added to your",
              "cash. One time in " + std::to_string(rules.ownWalletOdds) +
                  " it is your own: what is left in it becomes all your cash.",
              "",
              "[*] gives up the hunt at no cost.",
          }};
}

HelpPage LottoHelp(const LottoRules& rules) {
  std::string shares;
  for (size_t m = 0; m < rules.basePercent.size(); ++m) {
    // Match counts that pay nothing are left out, so the comma depends on whether shares already
    // holds text, not on m. With 5 percent for three matches and 20 for four, the result is "3:
    // 5%, 4: 20%".
    if (!rules.basePercent[m]) continue;
    shares += std::string(shares.empty() ? "" : ", ") + std::to_string(m) + ": " +
              std::to_string(rules.basePercent[m]) + "%";
  }
  return {
      "HOW TO PLAY LOTTO!",
      {
          "A ticket costs " + Money(rules.ticketPrice) + ". Type six numbers from 01 to " +
              std::to_string(rules.highestNumber) + "; six are drawn.",
          "[$] buys more tickets for the same numbers, up to " + std::to_string(rules.maxPurchase) +
              " at a time.",
          "",
          "The numbers you match win a share of the jackpot for each ticket:",
          "  matches " + shares,
          "multiplied by your tickets, at most the whole jackpot.",
          "",
          "The jackpot starts every day at " + Money(rules.dailyJackpot) + " and grows with every",
          "ticket sold. Once somebody wins it all, Lotto is closed until tomorrow.",
          "",
          "[*] while you type your numbers takes you back to the main menu.",
      }};
}

void ShowHelpPage(Terminal& t, const HelpPage& page) {
  // The pause belongs inside the callback: the page must still be up while the caller reads it,
  // and the former screen comes back only after the key.
  ShowOverScreen(t, [&] {
    SetColor(t, 7, 0);
    ClearScreen(t);
    DrawBox(t);
    SetColor(t, kTitleColour, 0);
    // Centres the title: the 19 characters of "HOW TO PLAY HANGMAN" start at column (80 - 19) / 2
    // + 1 = 31.
    MoveCursor(t, kBoxTop + 1, (kBoxWidth - static_cast<int>(page.title.size())) / 2 + 1);
    PrintBoth(t, page.title, ";");
    SetColor(t, kTextColour, 0);
    int row = kFirstLine;
    for (const std::string& line : page.lines) {
      if (!line.empty()) {
        MoveCursor(t, row, kTextColumn);
        PrintBoth(t, line, ";");
      }
      // An empty line prints nothing but still uses up a row. From row 4, the 17 lines a page may
      // have end at row 20, clear of the bottom border.
      ++row;
    }
    PausePrompt(t, "", 23, 27);
  });
}

}  // namespace mp

// Lotto's turns on its board: the number entry with its ticket purchases, the draw and the payoff
// painted at the board's places, and the jackpot saved after every turn.
#include "games/lotto.h"

#include "bank/billionaires.h"
#include "common/clock.h"
#include "common/numbers.h"
#include "games/game_help.h"
#include "games/jackpot_file.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"
#include "terminal/screens.h"

namespace mp {

namespace {

// The places on the LOTTO board.
namespace place {
// Runs Lotto on its board, turn after turn, until the caller leaves, cannot pay for a ticket or
// finds the jackpot gone. PlayLotto loads the jackpot once, and PlayTurn takes a turn through
// ticket charge, number entry, draw, payoff and save. One LottoGame carries the tickets, entries,
// matches and jackpot between these steps. Their order matters: the six entries must be in place
// before the draws are compared with them, and the matches counted before the payoff.
constexpr BoardPlace kPrompt{2, 4};      // instructions, purchase question, ticket count, result
constexpr BoardPlace kSecondLine{3, 4};  // set prompt, play-again question
constexpr BoardPlace kPause{2, 5};       // messages through PausePrompt
constexpr BoardPlace kSetField{3, 20};
constexpr BoardPlace kName{20, 19};
constexpr BoardPlace kCash{21, 21};
constexpr BoardPlace kJackpot{22, 21};
constexpr BoardPlace kEntries{13, 45};  // entry k (1-6) at column 40 + 5k
constexpr BoardPlace kDraws{16, 45};    // draw k (7-12) at column 10 + 5k
}  // namespace place

// Entries 1-6 land on columns 45-70 and draws 7-12 on the same columns of their own row, so each
// pair covers one "##" of kTemplate, whose groups start five characters apart.
BoardPlace EntryPlace(int k) { return {place::kEntries.row, 40 + 5 * k}; }
BoardPlace DrawPlace(int k) { return {place::kDraws.row, 10 + 5 * k}; }

constexpr std::string_view kTemplate = "## - ## - ## - ## - ## - ##";
constexpr std::string_view kNoMoneyForTicket =
    "SORRY, YOU DON'T HAVE ENOUGH MONEY TO BUY A TICKET.";
constexpr std::string_view kNoMoneyForMore = "SORRY, YOU DON'T HAVE ENOUGH MONEY...";
constexpr std::string_view kAlreadyWon =
    "SOMEBODY ALREADY WON TODAY'S JACKPOT! TRY AGAIN TOMORROW.";
constexpr std::string_view kNegativeTickets = "YOU CAN'T BUY A NEGATIVE NUMBER OF TICKETS!";
constexpr std::string_view kGameOver = "GAME OVER!!  YOU CLEANED OUT THE WHOLE JACKPOT! ";

// What number entry does after a purchase: Go asks for the same set again, Leave ends the game,
// Restart begins again at set 1.
enum class Flow { Go, Leave, Restart };

void Pause(Terminal& t, std::string_view message) {
  PausePrompt(t, message, place::kPause.row, place::kPause.column);
}

void ShowPurses(Terminal& t, const VisitState& v, const LottoGame& g) {
  SetColor(t, 0, 7);
  MoveTo(t, place::kCash);
  PrintMoney(t, v.playerCash);
  MoveTo(t, place::kJackpot);
  PrintMoney(t, g.jackpot);
  SetColor(t, 7, 0);
}

// The "$" command: Go once tickets were bought (or none), Leave on "Q", Restart when the caller
// cannot pay for one.
Flow BuyTickets(Terminal& t, VisitState& v, LottoGame& g, const LottoRules& rules) {
  if (v.playerCash < rules.ticketPrice) {
    Pause(t, kNoMoneyForMore);
    return Flow::Restart;
  }
  // The count before the purchase serves twice: the loop asks until the total has grown, and the
  // difference is what gets charged.
  int before = g.tickets;
  while (g.tickets <= before) {
    ClearMessageRows(t);
    PrintAt(t, place::kPrompt, "HOW MANY ADDITIONAL TICKETS?  ");
    int max = MaxTickets(v.playerCash, rules);
    PrintBoth(t, "(1-" + std::to_string(max) + ") :     ", ";");
    SetColor(t, 4, 0);
    const std::string answer = ReadCallerLine(t, TicketFieldWidth(max));
    PurchaseAnswer a = ReadPurchaseAnswer(answer, v.playerCash, max, rules);
    if (a.step == PurchaseStep::Negative) Pause(t, kNegativeTickets);
    if (a.step == PurchaseStep::Quit) return Flow::Leave;
    // Both answers leave the count as it was, so the charge below is for 0 tickets and the entry
    // goes on. AskAgain falls through and repeats the question.
    if (a.step == PurchaseStep::Negative || a.step == PurchaseStep::Stop) break;
    if (a.step == PurchaseStep::Add) g.tickets += a.tickets;
  }
  ChargeTickets(v.playerCash, g, g.tickets - before, rules);
  ShowPurses(t, v, g);
  // The trailing blanks wipe what is left of the longer question on this row.
  PrintAt(t, place::kPrompt,
          "YOU NOW HAVE " + std::to_string(g.tickets) + " TICKETS..." + std::string(30, ' '));
  return Flow::Go;
}

// The six sets; Leave when the caller quits the game during the entry.
Flow EnterNumbers(Terminal& t, VisitState& v, LottoGame& g, const LottoRules& rules) {
  for (;;) {
    ClearMessageRows(t);
    PrintAt(t, place::kPrompt, "You must enter SIX SETS of 2 digit numbers (01-44)");
    Flow flow = Flow::Go;
    for (int k = 1; k <= 6 && flow == Flow::Go; ++k) {
      // Answers are read straight into the slot, so a command or a refused entry stays there only
      // until the next answer overwrites it.
      std::string& slot = g.numbers[k - 1];
      for (;;) {
        PrintAt(t, place::kSecondLine, "Enter set #" + SignedDecimal(k) + " :");
        MoveTo(t, place::kSetField);
        SetColor(t, 4, 0);
        slot = ReadCallerLine(t, 2);
        if (slot == "*") return Flow::Leave;
        if (slot == "?") {
          ShowHelpPage(t, LottoHelp(rules));
          continue;
        }
        if (slot == "$") {
          flow = BuyTickets(t, v, g, rules);
          // This leaves only the loop for the current set; the test on flow in the for statement
          // then stops the remaining sets.
          if (flow != Flow::Go) break;
          continue;
        }
        if (SetEntryAccepted(slot, rules)) break;
      }
      if (flow == Flow::Go) PrintAt(t, EntryPlace(k), slot);
    }
    if (flow == Flow::Leave) return Flow::Leave;
    if (flow == Flow::Go) return Flow::Go;
  }
}

void Draw(Terminal& t, RandomSource& rng, LottoGame& g, const LottoRules& rules) {
  // k counts on from the entries, so draws 7-12 use slots 6-11 of the same array.
  for (int k = 7; k <= 12; ++k) {
    RecordDraw(g, k, DrawNumber(rng, TerminalClock(t), rules));
    PrintAt(t, DrawPlace(k), g.numbers[k - 1]);
  }
}

void PayOff(Terminal& t, VisitState& v, LottoGame& g, const LottoRules& rules) {
  // PayOut must come first, because it sets the g.percent that the payoff line shows.
  PayOut(v.playerCash, g, rules);
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, PayoffLine(g.matches, g.tickets, g.percent));
}

// One turn; false when the caller leaves the game.
bool PlayTurn(Terminal& t, RandomSource& rng, VisitState& v, LottoGame& g,
              const LottoRules& rules) {
  const std::string path = PurseDir(v) + kJackpotFileName;
  if (v.playerCash < rules.ticketPrice) {
    Pause(t, kNoMoneyForTicket);
    return false;
  }
  if (v.playerCash >= kBillion) AddBillionaire(t, v);
  // This test can also change g.jackpot: in a year before firstYearOfWins it refills an empty one
  // and lets the turn go on.
  if (JackpotGoneForToday(g.jackpot, DateText(TerminalClock(t)), rules)) {
    Pause(t, kAlreadyWon);
    return false;
  }
  g.tickets = 1;
  // RecordDraw only adds to the matches, so without this reset the last turn's count would carry
  // over.
  g.matches = 0;
  // The turn's own ticket is paid into the jackpot before play, so the amount shown and played for
  // already includes it.
  ChargeTickets(v.playerCash, g, 1, rules);
  SetColor(t, 7, 0);
  PrintAt(t, place::kEntries, kTemplate);
  PrintAt(t, place::kDraws, kTemplate);
  ShowPurses(t, v, g);
  if (EnterNumbers(t, v, g, rules) == Flow::Leave) return false;
  Draw(t, rng, g, rules);
  PayOff(t, v, g, rules);
  // A payoff of 100 percent empties the jackpot. The "N" set here stands in for the play-again
  // answer, which is then not asked for, and ends the game after the save.
  if (g.jackpot <= 0) {
    Pause(t, kGameOver);
    g.leaveAnswer = "N";
    g.jackpot = 0;
  }
  ShowPurses(t, v, g);
  if (g.jackpot > 0) {
    PrintAt(t, place::kSecondLine, "Buy another ticket? (Y/n)  ");
    SetColor(t, 4, 0);
    g.leaveAnswer = ReadCallerLine(t, 1);
  }
  // The change is measured from the last saved amount. From 1,000,000, a ticket of 5 and a 1
  // percent win of 10,000 leave 990,005, a change of -9,995. The 64-bit type holds the difference
  // of any two 32-bit amounts.
  int64_t change = static_cast<int64_t>(g.jackpot) - g.jackpotSaved;
  g.jackpot = SaveJackpot(path, DateText(TerminalClock(t)), g.jackpot, change);
  // The amount SaveJackpot returns becomes the base of the next turn's change; with the old base,
  // this turn's change would be counted again.
  g.jackpotSaved = g.jackpot;
  // Only a capital N ends the game; an empty answer starts another turn.
  return g.leaveAnswer.find('N') == std::string::npos;
}

}  // namespace

void PlayLotto(Terminal& t, RandomSource& rng, VisitState& v, const LottoRules& rules) {
  ShowScreen(t, v.dataPath + "LOTTO.ANS", v.visitMode);
  SetColor(t, 0, 7);
  PrintAt(t, place::kName, v.playerName);
  // The game lives outside the loop, so jackpot and jackpotSaved pass from one turn to the next
  // without another load.
  LottoGame g;
  g.jackpot =
      LoadJackpot(PurseDir(v) + kJackpotFileName, DateText(TerminalClock(t)), rules.dailyJackpot);
  g.jackpotSaved = g.jackpot;
  while (PlayTurn(t, rng, v, g, rules)) {
  }
}

}  // namespace mp

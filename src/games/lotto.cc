// Lotto: the turns, the number entry with its ticket purchases, the draw and the payoff.
#include "games/lotto.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bank/billionaires.h"
#include "common/clock.h"
#include "common/numbers.h"
#include "games/jackpot_file.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"
#include "terminal/screens.h"

namespace mp {

namespace {

constexpr int kMaxPurchase = 99;
constexpr int kHighestNumber = 44;
constexpr int kFirstYearOfWins = 1991;

// Base percentage of the jackpot per ticket, by matches 0-6.
constexpr std::array<int64_t, 7> kBasePercent = {0, 0, 1, 5, 15, 50, 100};

constexpr std::string_view kTemplate = "## - ## - ## - ## - ## - ##";
constexpr std::string_view kNoMoneyForTicket =
    "SORRY, YOU DON'T HAVE ENOUGH MONEY TO BUY A TICKET.";
constexpr std::string_view kNoMoneyForMore = "SORRY, YOU DON'T HAVE ENOUGH MONEY...";
constexpr std::string_view kAlreadyWon =
    "SOMEBODY ALREADY WON TODAY'S JACKPOT! TRY AGAIN TOMORROW.";
constexpr std::string_view kNegativeTickets = "YOU CAN'T BUY A NEGATIVE NUMBER OF TICKETS!";
constexpr std::string_view kGameOver = "GAME OVER!!  YOU CLEANED OUT THE WHOLE JACKPOT! ";

enum class Flow { Go, Leave, Restart };

void ShowPurses(Terminal& t, const VisitState& v, const LottoGame& g) {
  SetColor(t, 0, 7);
  MoveCursor(t, 21, 21);
  PrintMoney(t, v.playerCash);
  MoveCursor(t, 22, 21);
  PrintMoney(t, g.jackpot);
  SetColor(t, 7, 0);
}

void Charge(VisitState& v, LottoGame& g, int tickets) {
  int64_t cost = static_cast<int64_t>(kTicketPrice) * tickets;
  v.playerCash = AddClamped(v.playerCash, -cost);
  g.jackpot = AddClamped(g.jackpot, cost);
}

// The "$" command: Go once tickets were bought (or none), Leave on "Q", Restart when the caller
// cannot pay for one.
Flow BuyTickets(Terminal& t, VisitState& v, LottoGame& g) {
  if (v.playerCash < kTicketPrice) {
    PausePrompt(t, kNoMoneyForMore, 2, 5);
    return Flow::Restart;
  }
  int before = g.tickets;
  while (g.tickets <= before) {
    ClearMessageRows(t);
    PrintAt(t, 2, 4, "HOW MANY ADDITIONAL TICKETS?  ");
    int max = MaxTickets(v.playerCash);
    PrintBoth(t, "(1-" + std::to_string(max) + ") :     ", ";");
    SetColor(t, 4, 0);
    const std::string answer = ReadCallerLine(t, TicketFieldWidth(max));
    PurchaseAnswer a = ReadPurchaseAnswer(answer, v.playerCash, max);
    if (a.step == PurchaseStep::Negative) PausePrompt(t, kNegativeTickets, 2, 5);
    if (a.step == PurchaseStep::Quit) return Flow::Leave;
    if (a.step == PurchaseStep::Negative || a.step == PurchaseStep::Stop) break;
    if (a.step == PurchaseStep::Add) g.tickets += a.tickets;
  }
  Charge(v, g, g.tickets - before);
  ShowPurses(t, v, g);
  PrintAt(t, 2, 4,
          "YOU NOW HAVE " + std::to_string(g.tickets) + " TICKETS..." + std::string(30, ' '));
  return Flow::Go;
}

// The six sets; Leave when the caller quits the game during the entry.
Flow EnterNumbers(Terminal& t, VisitState& v, LottoGame& g) {
  for (;;) {
    ClearMessageRows(t);
    PrintAt(t, 2, 4, "You must enter SIX SETS of 2 digit numbers (01-44)");
    Flow flow = Flow::Go;
    for (int k = 1; k <= 6 && flow == Flow::Go; ++k) {
      std::string& slot = g.numbers[k - 1];
      for (;;) {
        PrintAt(t, 3, 4, "Enter set #" + SignedDecimal(k) + " :");
        MoveCursor(t, 3, 20);
        SetColor(t, 4, 0);
        slot = ReadCallerLine(t, 2);
        if (slot == "*") return Flow::Leave;
        if (slot == "$") {
          flow = BuyTickets(t, v, g);
          if (flow != Flow::Go) break;
          continue;
        }
        if (SetEntryAccepted(slot)) break;
      }
      if (flow == Flow::Go) PrintAt(t, 13, 40 + 5 * k, slot);
    }
    if (flow == Flow::Leave) return Flow::Leave;
    if (flow == Flow::Go) return Flow::Go;
  }
}

void Draw(Terminal& t, RandomSource& rng, LottoGame& g) {
  for (int k = 7; k <= 12; ++k) {
    ReseedFromClock(rng, TerminalClock(t));
    int n = static_cast<int>(std::floor(NextRandom(rng) * kHighestNumber)) + 1;
    std::string& slot = g.numbers[k - 1];
    slot = DrawnNumberText(n);
    PrintAt(t, 16, 10 + 5 * k, slot);
    if (std::find(g.numbers.begin(), g.numbers.begin() + 6, slot) != g.numbers.begin() + 6)
      ++g.matches;
  }
}

void PayOff(Terminal& t, VisitState& v, LottoGame& g) {
  g.percent = PayoffPercent(g.matches, g.tickets);
  ClearMessageRows(t);
  PrintAt(t, 2, 4, PayoffLine(g.matches, g.tickets, g.percent));
  int32_t win = WinAmount(g.percent, g.jackpot);
  v.playerCash = AddClamped(v.playerCash, win);
  g.jackpot = AddClamped(g.jackpot, -static_cast<int64_t>(win));
}

// One turn; false when the caller leaves the game.
bool PlayTurn(Terminal& t, RandomSource& rng, VisitState& v, LottoGame& g) {
  const std::string path = PurseDir(v) + kJackpotFileName;
  if (v.playerCash < kTicketPrice) {
    PausePrompt(t, kNoMoneyForTicket, 2, 5);
    return false;
  }
  if (v.playerCash >= kBillion) AddBillionaire(t, v);
  if (JackpotGoneForToday(g.jackpot, DateText(TerminalClock(t)))) {
    PausePrompt(t, kAlreadyWon, 2, 5);
    return false;
  }
  g.tickets = 1;
  g.matches = 0;
  Charge(v, g, 1);
  SetColor(t, 7, 0);
  PrintAt(t, 13, 45, kTemplate);
  PrintAt(t, 16, 45, kTemplate);
  ShowPurses(t, v, g);
  if (EnterNumbers(t, v, g) == Flow::Leave) return false;
  Draw(t, rng, g);
  PayOff(t, v, g);
  if (g.jackpot <= 0) {
    PausePrompt(t, kGameOver, 2, 5);
    g.leaveAnswer = "N";
    g.jackpot = 0;
  }
  ShowPurses(t, v, g);
  if (g.jackpot > 0) {
    PrintAt(t, 3, 4, "Buy another ticket? (Y/n)  ");
    SetColor(t, 4, 0);
    g.leaveAnswer = ReadCallerLine(t, 1);
  }
  int64_t change = static_cast<int64_t>(g.jackpot) - g.jackpotSaved;
  g.jackpot = SaveJackpot(path, DateText(TerminalClock(t)), g.jackpot, change);
  g.jackpotSaved = g.jackpot;
  return g.leaveAnswer.find('N') == std::string::npos;
}

}  // namespace

bool SetEntryAccepted(std::string_view entry) {
  if (entry.size() != 2) return false;
  double value = NumericValue(entry);
  return value > 0 && value < kHighestNumber + 1;
}

int MaxTickets(int32_t cash) {
  return cash > kTicketPrice * kMaxPurchase ? kMaxPurchase : cash / kTicketPrice;
}

int TicketFieldWidth(int max) { return DecimalLength(max); }

PurchaseAnswer ReadPurchaseAnswer(std::string_view answer, int32_t cash, int max) {
  if (answer.find('-') != std::string_view::npos) return {PurchaseStep::Negative};
  if (answer == "Q") return {PurchaseStep::Quit};
  if (answer == "0") return {PurchaseStep::Stop};
  if (answer.empty()) return {PurchaseStep::Add, max};
  double value = NumericValue(answer);
  if (value > cash / kTicketPrice) return {PurchaseStep::AskAgain};
  int tickets = RoundHalfEven(value);
  if (tickets <= 0) return {PurchaseStep::AskAgain};
  return {PurchaseStep::Add, tickets};
}

int PayoffPercent(int matches, int tickets) {
  const int64_t base = kBasePercent[std::clamp(matches, 0, 6)];
  int64_t percent = base * tickets;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

std::string PayoffLine(int matches, int tickets, int percent) {
  return std::to_string(matches) + (matches > 1 ? " matches " : " match ") + "multiplied by " +
         std::to_string(tickets) + (tickets > 1 ? " tickets " : " ticket ") + "wins " +
         std::to_string(percent) + "% of the jackpot";
}

int32_t WinAmount(int percent, int32_t jackpot) { return RoundHalfEven(percent / 100.0 * jackpot); }

std::string DrawnNumberText(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool JackpotGoneForToday(int32_t& jackpot, std::string_view today) {
  if (jackpot > 0) return false;
  std::string_view year = today.size() >= 4 ? today.substr(today.size() - 4) : today;
  if (NumericValue(year) >= kFirstYearOfWins) return true;
  jackpot = kDailyJackpot;
  return false;
}

void PlayLotto(Terminal& t, RandomSource& rng, VisitState& v) {
  ShowScreen(t, v.dataPath + "LOTTO.ANS", v.visitMode);
  SetColor(t, 0, 7);
  PrintAt(t, 20, 19, v.playerName);
  LottoGame g;
  g.jackpot = LoadJackpot(PurseDir(v) + kJackpotFileName, DateText(TerminalClock(t)));
  g.jackpotSaved = g.jackpot;
  while (PlayTurn(t, rng, v, g)) {
  }
}

}  // namespace mp

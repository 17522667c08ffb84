// Lotto's purchase, draw and payoff rules over the game's state.
#include "games/lotto_rules.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"

namespace mp {

// Checks entries and ticket purchases, makes the draws and turns matches into money moved between
// the caller's cash and the jackpot. The steps share a LottoGame: tickets are charged into its
// jackpot, draws add to its matches, and the payoff reads both.
bool SetEntryAccepted(std::string_view entry, const LottoRules& rules) {
  if (entry.size() != 2) return false;
  double value = NumericValue(entry);
  return value > 0 && value < rules.highestNumber + 1;
}

int MaxTickets(int32_t cash, const LottoRules& rules) {
  // With the default rules, cash above 495 offers 99 tickets, while 123 offers 24, the part of a
  // ticket dropped.
  return cash > rules.ticketPrice * rules.maxPurchase ? rules.maxPurchase
                                                      : cash / rules.ticketPrice;
}

int TicketFieldWidth(int max) { return DecimalLength(max); }

PurchaseAnswer ReadPurchaseAnswer(std::string_view answer, int32_t cash, int max,
                                  const LottoRules& rules) {
  if (answer.find('-') != std::string_view::npos) return {PurchaseStep::Negative};
  if (answer == "Q") return {PurchaseStep::Quit};
  if (answer == "0") return {PurchaseStep::Stop};
  // An empty answer takes the whole offer.
  if (answer.empty()) return {PurchaseStep::Add, max};
  double value = NumericValue(answer);
  // The limit is tested before rounding: with cash of 123 and a price of 5, an answer of 30
  // exceeds 24 and is asked again.
  if (value > cash / rules.ticketPrice) return {PurchaseStep::AskAgain};
  int tickets = RoundHalfEven(value);
  if (tickets <= 0) return {PurchaseStep::AskAgain};
  return {PurchaseStep::Add, tickets};
}

void ChargeTickets(int32_t& cash, LottoGame& g, int tickets, const LottoRules& rules) {
  // The price is widened before multiplying, so the cost cannot overflow 32 bits.
  int64_t cost = static_cast<int64_t>(rules.ticketPrice) * tickets;
  cash = AddClamped(cash, -cost);
  g.jackpot = AddClamped(g.jackpot, cost);
}

int DrawNumber(RandomSource& rng, Clock& clock, const LottoRules& rules) {
  ReseedFromClock(rng, clock);
  // The source stays below 1, so the floor is 0-43 with the default rules and the draw 1-44.
  return static_cast<int>(std::floor(NextRandom(rng) * rules.highestNumber)) + 1;
}

void RecordDraw(LottoGame& g, int k, int number) {
  std::string& slot = g.numbers[k - 1];
  slot = DrawnNumberText(number);
  // The search stops after the six entries; going further would reach the slot just written and
  // match it with itself. Since the texts are compared, an entry "5A" does not match a drawn "05".
  if (std::find(g.numbers.begin(), g.numbers.begin() + 6, slot) != g.numbers.begin() + 6)
    ++g.matches;
}

int PayoffPercent(int matches, int tickets, const LottoRules& rules) {
  const int64_t base = rules.basePercent[std::clamp(matches, 0, 6)];
  // Four matches with 7 tickets come to 15 x 7 = 105, which is cut to 100, so a win cannot exceed
  // the jackpot.
  int64_t percent = base * tickets;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

std::string PayoffLine(int matches, int tickets, int percent) {
  return std::to_string(matches) + (matches > 1 ? " matches " : " match ") + "multiplied by " +
         std::to_string(tickets) + (tickets > 1 ? " tickets " : " ticket ") + "wins " +
         std::to_string(percent) + "% of the jackpot";
}

// Dividing by 100.0 keeps the fraction; whole-number division would make every share below 100
// percent zero.
int32_t WinAmount(int percent, int32_t jackpot) { return RoundHalfEven(percent / 100.0 * jackpot); }

void PayOut(int32_t& cash, LottoGame& g, const LottoRules& rules) {
  g.percent = PayoffPercent(g.matches, g.tickets, rules);
  int32_t win = WinAmount(g.percent, g.jackpot);
  cash = AddClamped(cash, win);
  g.jackpot = AddClamped(g.jackpot, -static_cast<int64_t>(win));
}

std::string DrawnNumberText(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool JackpotGoneForToday(int32_t& jackpot, std::string_view today, const LottoRules& rules) {
  if (jackpot > 0) return false;
  // The year is taken from the last four characters, so the date text must end with it.
  std::string_view year = today.size() >= 4 ? today.substr(today.size() - 4) : today;
  if (NumericValue(year) >= rules.firstYearOfWins) return true;
  jackpot = rules.dailyJackpot;
  return false;
}

}  // namespace mp

// Lotto's rules apart from its board: the game's state, the ticket purchase, the six draws and the
// payoff from the jackpot. No terminal here; the turns that paint and ask are in lotto.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "games/random_source.h"

namespace mp {

// The game's constants, today's values as the defaults; a settings file may supply others.
struct LottoRules {
  int32_t ticketPrice = 5;
  int32_t dailyJackpot = 1000000;  // the jackpot the first game of a day starts with
  int highestNumber = 44;          // sets and draws are 1 to this
  int maxPurchase = 99;            // additional tickets one purchase offers at most
  int firstYearOfWins = 1991;      // from this year on, a jackpot won today stays won
  std::array<int, 7> basePercent = {0, 0, 1, 5, 15, 50, 100};  // per ticket, by matches 0-6
};

// The state of a game. Numbers 0-5 hold the caller's six entries as typed, 6-11 the draws.
struct LottoGame {
  int32_t jackpot = 0;
  int tickets = 1;
  std::array<std::string, 12> numbers;
  int matches = 0;
  int percent = 0;
  std::string leaveAnswer;
  int32_t jackpotSaved = 0;  // the jackpot as last read from or written to the file
};

// A set is taken when it is two characters whose leading number is 1-44 ("05", "5A"; not "5").
bool SetEntryAccepted(std::string_view entry, const LottoRules& rules = {});

// The most additional tickets one purchase offers, and the width of its answer field.
int MaxTickets(int32_t cash, const LottoRules& rules = {});
int TicketFieldWidth(int max);

// What an answer to "HOW MANY ADDITIONAL TICKETS?" does.
enum class PurchaseStep { Negative, Quit, Stop, Add, AskAgain };
struct PurchaseAnswer {
  PurchaseStep step;
  int tickets = 0;  // for Add
};
PurchaseAnswer ReadPurchaseAnswer(std::string_view answer, int32_t cash, int max,
                                  const LottoRules& rules = {});

// Pays for `tickets` tickets: the price of each leaves the cash and goes into the jackpot.
void ChargeTickets(int32_t& cash, LottoGame& g, int tickets, const LottoRules& rules = {});

// One draw: a reseed from the clock, then floor(R x 44) + 1.
int DrawNumber(RandomSource& rng, Clock& clock, const LottoRules& rules = {});
// Draw k (7-12) into its slot as two-digit text, counting a match when one of the caller's six
// entries is that same text.
void RecordDraw(LottoGame& g, int k, int number);

// The share of the jackpot won, base percentage x tickets capped at 100.
int PayoffPercent(int matches, int tickets, const LottoRules& rules = {});
// "3 matches multiplied by 2 tickets wins 10% of the jackpot".
std::string PayoffLine(int matches, int tickets, int percent);
// Percent of the jackpot, to the nearest dollar (halves to even).
int32_t WinAmount(int percent, int32_t jackpot);
// The payoff of a turn's matches: g.percent set, the win moved from the jackpot to the cash.
void PayOut(int32_t& cash, LottoGame& g, const LottoRules& rules = {});
// A draw as two-digit text, "07".
std::string DrawnNumberText(int n);
// Turn step 3: true when today's jackpot has been won (a year from 1991 on); before 1991 an
// empty jackpot starts again at the daily jackpot.
bool JackpotGoneForToday(int32_t& jackpot, std::string_view today, const LottoRules& rules = {});

}  // namespace mp

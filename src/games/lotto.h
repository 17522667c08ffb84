// Lotto, choice "4" of the main menu: six two-digit sets against six draws, paid from the daily
// jackpot in JACKPOT.DAT that every caller shares.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/visit_state.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

inline constexpr int32_t kTicketPrice = 5;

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
bool SetEntryAccepted(std::string_view entry);

// The most additional tickets one purchase offers, and the width of its answer field.
int MaxTickets(int32_t cash);
int TicketFieldWidth(int max);

// What an answer to "HOW MANY ADDITIONAL TICKETS?" does.
enum class PurchaseStep { Negative, Quit, Stop, Add, AskAgain };
struct PurchaseAnswer {
  PurchaseStep step;
  int tickets = 0;  // for Add
};
PurchaseAnswer ReadPurchaseAnswer(std::string_view answer, int32_t cash, int max);

// The share of the jackpot won, base percentage x tickets capped at 100.
int PayoffPercent(int matches, int tickets);
// "3 matches multiplied by 2 tickets wins 10% of the jackpot".
std::string PayoffLine(int matches, int tickets, int percent);
// Percent of the jackpot, to the nearest dollar (halves to even).
int32_t WinAmount(int percent, int32_t jackpot);
// A draw as two-digit text, "07".
std::string DrawnNumberText(int n);
// Turn step 3: true when today's jackpot has been won (a year from 1991 on); before 1991 an
// empty jackpot starts again at 1,000,000.
bool JackpotGoneForToday(int32_t& jackpot, std::string_view today);

void PlayLotto(Terminal& t, RandomSource& rng, VisitState& v);

}  // namespace mp

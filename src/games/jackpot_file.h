// JACKPOT.DAT, the Lotto jackpot all callers share and the date it belongs to. It is read and
// replaced under its lock, and a save adds the turn's change to the jackpot as the file holds it
// then, so two nodes playing the same day do not erase each other's tickets and wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "games/lotto_rules.h"

namespace mp {

inline constexpr const char* kJackpotFileName = "JACKPOT.DAT";

// The file's one line: the jackpot as a number item padded with blanks to 14 characters, the date
// "MM-DD-YYYY", CR LF.
std::string JackpotLine(int32_t jackpot, std::string_view date);

// The jackpot a game starts with, from the file's content (nullopt: no file): the daily jackpot
// (1,000,000 unless the rules say otherwise) without a file or for another day's file, otherwise
// the file's amount, 0 when that is 0 or less. A file without both items throws RunError(62), as
// reading past its end does.
int32_t StartingJackpot(const std::optional<std::string>& content, std::string_view today,
                        int32_t dailyJackpot = LottoRules{}.dailyJackpot);

// The jackpot a turn saves: the file's amount with the turn's change applied when the file is
// today's, otherwise the game's own jackpot; never below 0.
int32_t JackpotToSave(const std::optional<std::string>& content, std::string_view today,
                      int32_t gameJackpot, int64_t turnChange);

// The file operations, each holding the lock only for its read or its read and replacement.
int32_t LoadJackpot(const std::string& path, std::string_view today,
                    int32_t dailyJackpot = LottoRules{}.dailyJackpot);
int32_t SaveJackpot(const std::string& path, std::string_view today, int32_t gameJackpot,
                    int64_t turnChange);

}  // namespace mp

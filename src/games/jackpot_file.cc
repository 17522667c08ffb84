// JACKPOT.DAT: the line, the rule for the day's jackpot, and the locked read and save.
#include "games/jackpot_file.h"

#include <algorithm>
#include <limits>

#include "common/data_file.h"
#include "common/items.h"
#include "common/numbers.h"
#include "common/run_error.h"

namespace mp {

namespace {

constexpr size_t kJackpotItemWidth = 14;

struct JackpotRecord {
  int32_t jackpot;
  std::string date;
};

JackpotRecord ParseJackpotFile(std::string_view content) {
  ItemReader r(content);
  std::optional<int32_t> jackpot = r.NextNumber();
  std::optional<std::string> date = r.NextText();
  if (!jackpot || !date) Fail(kErrReadPastEnd);
  return {*jackpot, *date};
}

bool IsToday(const std::optional<std::string>& content, std::string_view today,
             int32_t* jackpot) {
  if (!content) return false;
  JackpotRecord rec = ParseJackpotFile(*content);
  *jackpot = rec.jackpot;
  return rec.date == today;
}

int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string JackpotLine(int32_t jackpot, std::string_view date) {
  std::string line = NumberItem(jackpot);
  if (line.size() < kJackpotItemWidth) line.append(kJackpotItemWidth - line.size(), ' ');
  line += date;
  line += "\r\n";
  return line;
}

int32_t StartingJackpot(const std::optional<std::string>& content, std::string_view today) {
  int32_t jackpot = 0;
  if (!IsToday(content, today, &jackpot)) return kDailyJackpot;
  return std::max<int32_t>(jackpot, 0);
}

int32_t JackpotToSave(const std::optional<std::string>& content, std::string_view today,
                      int32_t gameJackpot, int64_t turnChange) {
  int32_t inFile = 0;
  if (!IsToday(content, today, &inFile)) return Clamp(gameJackpot);
  return Clamp(static_cast<int64_t>(std::max<int32_t>(inFile, 0)) + turnChange);
}

int32_t LoadJackpot(const std::string& path, std::string_view today) {
  FileLock lock(path);
  return StartingJackpot(ReadFileIfExists(path), today);
}

int32_t SaveJackpot(const std::string& path, std::string_view today, int32_t gameJackpot,
                    int64_t turnChange) {
  FileLock lock(path);
  int32_t jackpot = JackpotToSave(ReadFileIfExists(path), today, gameJackpot, turnChange);
  ReplaceFileAtomically(path, JackpotLine(jackpot, today));
  return jackpot;
}

}  // namespace mp

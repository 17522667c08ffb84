// JACKPOT.DAT: the line, the rule for the day's jackpot, and the locked read and save.
#include "games/jackpot_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "common/run_error.h"
#include "store/data_file.h"

namespace mp {

namespace {

constexpr size_t kJackpotItemWidth = 14;

struct JackpotRecord {
  int32_t jackpot;
  std::string date;
};

bool EndsItem(char c) { return c == ',' || c == '\r' || c == '\n'; }

// The number ends at a blank as well as at a comma or the line end; the date ends at a comma or
// the line end. Blanks before either are skipped.
JackpotRecord ParseJackpotFile(std::string_view content) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < content.size() && content[i] == ' ') ++i;
  };
  skipBlanks();
  // An empty or all-blank file fails here; one with a number but no date fails at the second
  // check.
  if (i >= content.size()) Fail(kErrReadPastEnd);
  size_t start = i;
  while (i < content.size() && content[i] != ' ' && !EndsItem(content[i])) ++i;
  // The fraction is cut before rounding, so 1500.9 gives 1500, not 1501.
  int32_t jackpot = RoundHalfEven(std::trunc(NumericValue(content.substr(start, i - start))));
  skipBlanks();
  // At most one separator is taken, with CR LF counting as one. None is needed: JackpotLine writes
  // only blanks between the items. After a second comma the date is empty and matches no real day.
  if (i < content.size() && content[i] == ',') {
    ++i;
  } else if (i < content.size() && content[i] == '\r') {
    ++i;
    if (i < content.size() && content[i] == '\n') ++i;
  } else if (i < content.size() && content[i] == '\n') {
    ++i;
  }
  skipBlanks();
  if (i >= content.size()) Fail(kErrReadPastEnd);
  start = i;
  while (i < content.size() && !EndsItem(content[i])) ++i;
  return {jackpot, std::string(content.substr(start, i - start))};
}

// Without a file *jackpot is left alone; with another day's file it is set although the result is
// false, so callers use it only on true. A malformed file throws out of here.
bool IsToday(const std::optional<std::string>& content, std::string_view today, int32_t* jackpot) {
  if (!content) return false;
  JackpotRecord rec = ParseJackpotFile(*content);
  *jackpot = rec.jackpot;
  return rec.date == today;
}

int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string JackpotLine(int32_t jackpot, std::string_view date) {
  std::string line = NumberItem(jackpot);
  // Padding never cuts a longer item. The blanks matter when reading back, as they are what ends
  // the number before the date.
  if (line.size() < kJackpotItemWidth) line.append(kJackpotItemWidth - line.size(), ' ');
  line += date;
  line += "\r\n";
  return line;
}

int32_t StartingJackpot(const std::optional<std::string>& content, std::string_view today,
                        int32_t dailyJackpot) {
  int32_t jackpot = 0;
  if (!IsToday(content, today, &jackpot)) return dailyJackpot;
  return std::max<int32_t>(jackpot, 0);
}

int32_t JackpotToSave(const std::optional<std::string>& content, std::string_view today,
                      int32_t gameJackpot, int64_t turnChange) {
  int32_t inFile = 0;
  // With no file or another day's, gameJackpot is saved as it stands and turnChange is not added
  // to it.
  if (!IsToday(content, today, &inFile)) return Clamp(gameJackpot);
  // With 900,000 in today's file and a change of 500, 900,500 is saved whatever gameJackpot says.
  // A negative amount in the file counts as 0 before the change is applied.
  return Clamp(static_cast<int64_t>(std::max<int32_t>(inFile, 0)) + turnChange);
}

int32_t LoadJackpot(const std::string& path, std::string_view today, int32_t dailyJackpot) {
  FileLock lock(path);
  return StartingJackpot(ReadFileIfExists(path), today, dailyJackpot);
}

int32_t SaveJackpot(const std::string& path, std::string_view today, int32_t gameJackpot,
                    int64_t turnChange) {
  // Taken before the read and held until return, so no other node's save can fall between reading
  // the amount and replacing the file.
  FileLock lock(path);
  int32_t jackpot = JackpotToSave(ReadFileIfExists(path), today, gameJackpot, turnChange);
  ReplaceFileAtomically(path, JackpotLine(jackpot, today));
  // This can differ from the caller's own figure, since it includes what other nodes saved today.
  return jackpot;
}

}  // namespace mp

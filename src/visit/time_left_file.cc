// Reading the caller's time left from the BBS drop files.
#include "visit/time_left_file.h"

#include <algorithm>

#include "common/items.h"
#include "common/run_error.h"
#include "common/text.h"
#include "store/data_file.h"
#include "visit/drop_files.h"

namespace mp {

namespace {

// The caller must keep at no larger than upper.size(), as the unsigned subtraction would wrap
// otherwise. A '?' takes exactly one digit or capital, so "DORINFO1.DEF" matches "DORINFO?.DEF"
// and "DORINFO.DEF" does not.
bool MatchesAt(std::string_view upper, size_t at, std::string_view pattern) {
  if (upper.size() - at < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = upper[at + i];
    if (pattern[i] == '?') {
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    } else if (c != pattern[i]) {
      return false;
    }
  }
  return true;
}

bool Contains(std::string_view upper, std::string_view pattern) {
  // The sum on the left, instead of a subtraction from upper.size(), lets a path shorter than the
  // pattern end the loop at once.
  for (size_t at = 0; at + pattern.size() <= upper.size(); ++at)
    if (MatchesAt(upper, at, pattern)) return true;
  return false;
}

std::optional<int64_t> LineValue(std::string_view content, TimeLeftLine where) {
  bool found = false;
  std::string_view line = NthLine(content, where.line, &found);
  if (!found) return std::nullopt;
  return TimeLeftValue(line, where.unit);
}

}  // namespace

const TimeLeftKind* FindTimeLeftKind(std::string_view path) {
  const std::string upper = UpperAscii(path);
  // The first matching kind wins, so the table's order decides. The pointer goes into the constant
  // table and stays valid.
  for (const TimeLeftKind& kind : kTimeLeftKinds)
    if (Contains(upper, kind.contains)) return &kind;
  return nullptr;
}

std::optional<int64_t> TimeLeftValue(std::string_view text, TimeUnit unit) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::nullopt;
  size_t end = text.find_last_not_of(" \t") + 1;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  const int64_t perUnit = unit == TimeUnit::Minutes ? 60 : 1;
  const int64_t cap = kLongestLimitSeconds / perUnit;
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    if (whole < cap) whole = whole * 10 + (text[i] - '0');
  if (i < end && text[i] == '.') {
    ++i;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  }
  // At least one digit is needed on either side of the point, and nothing may follow: ".5" gives
  // 0, while "." and "12 MIN" are refused.
  if (digits == 0 || i != end) return std::nullopt;
  if (negative) return 0;
  return std::min(whole, cap) * perUnit;
}

std::optional<int64_t> ReadTimeLeft(const std::string& dropFilePath) {
  const TimeLeftKind* kind = FindTimeLeftKind(dropFilePath);
  if (!kind) return std::nullopt;
  std::string content;
  try {
    std::optional<std::string> read = ReadFileIfExists(dropFilePath);
    if (!read) return std::nullopt;
    content = std::move(*read);
  } catch (const RunError&) {
    return std::nullopt;
  }
  return TimeLeftFromContent(*kind, content);
}

std::optional<int64_t> TimeLeftFromContent(const TimeLeftKind& kind, std::string_view content) {
  content = DosText(content);
  std::optional<int64_t> seconds = LineValue(content, kind.first);
  if (!seconds && kind.fallback.line > 0) seconds = LineValue(content, kind.fallback);
  if (!seconds || *seconds <= 0) return std::nullopt;
  return seconds;
}

}  // namespace mp

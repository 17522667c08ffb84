// The cursor-position report, read backwards from its final R.
#include "screen/cursor_report.h"

namespace mp {

namespace {

constexpr int kMaxNumber = 9999;  // no screen is larger
constexpr size_t kMaxDigits = 4;  // so a longer run of digits is no report

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number whose last digit is bytes[end - 1]; `start` is where its digits begin.
std::optional<int> NumberBefore(std::string_view bytes, size_t end, size_t& start) {
  start = end;
  while (start > 0 && IsDigit(bytes[start - 1]) && end - start <= kMaxDigits) --start;
  if (start == end || end - start > kMaxDigits) return std::nullopt;
  int n = 0;
  for (size_t i = start; i < end; ++i) n = n * 10 + (bytes[i] - '0');
  if (n < 1 || n > kMaxNumber) return std::nullopt;
  return n;
}

}  // namespace

std::optional<CursorReport> ReportAtEnd(std::string_view bytes) {
  if (bytes.empty() || bytes.back() != 'R') return std::nullopt;
  size_t colStart = 0, rowStart = 0;
  const std::optional<int> column = NumberBefore(bytes, bytes.size() - 1, colStart);
  if (!column || colStart < 1 || bytes[colStart - 1] != ';') return std::nullopt;
  const std::optional<int> row = NumberBefore(bytes, colStart - 1, rowStart);
  if (!row || rowStart < 2 || bytes.substr(rowStart - 2, 2) != "\x1b[") return std::nullopt;
  return CursorReport{*row, *column};
}

}  // namespace mp

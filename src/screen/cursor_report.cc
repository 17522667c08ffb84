// The cursor-position report, read backwards from its final R.
#include "screen/cursor_report.h"

namespace mp {

namespace {

constexpr int kMaxNumber = 9999;  // no screen is larger; longer runs of digits are no report

// The decimal number that ends at bytes[end - 1]; `start` is where its digits begin.
std::optional<int> NumberBefore(std::string_view bytes, size_t end, size_t& start) {
  start = end;
  while (start > 0 && bytes[start - 1] >= '0' && bytes[start - 1] <= '9' && end - start < 5) --start;
  if (start == end || (start > 0 && bytes[start - 1] >= '0' && bytes[start - 1] <= '9')) return std::nullopt;
  int n = 0;
  for (size_t i = start; i < end; ++i) n = n * 10 + (bytes[i] - '0');
  if (n < 1 || n > kMaxNumber) return std::nullopt;
  return n;
}

}  // namespace

std::optional<CursorReport> ReportAtEnd(std::string_view bytes) {
  if (bytes.empty() || bytes.back() != 'R') return std::nullopt;
  size_t colStart = 0, rowStart = 0;
  std::optional<int> column = NumberBefore(bytes, bytes.size() - 1, colStart);
  if (!column || colStart < 1 || bytes[colStart - 1] != ';') return std::nullopt;
  std::optional<int> row = NumberBefore(bytes, colStart - 1, rowStart);
  if (!row || rowStart < 2 || bytes[rowStart - 1] != '[' || bytes[rowStart - 2] != '\x1b') return std::nullopt;
  return CursorReport{*row, *column};
}

}  // namespace mp

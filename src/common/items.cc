// The item reader of the data files.
#include "common/items.h"

#include <cmath>

#include "common/numbers.h"
#include "common/text.h"

namespace mp {

bool ItemReader::AtEnd() const { return pos_ >= text_.size(); }

std::optional<std::string> ItemReader::NextText() {
  // Checked before blanks are skipped, so blanks left after the last separator still give one
  // empty item. A comma as the very last byte gives none: "a," reads as "a" and then the end.
  if (AtEnd()) return std::nullopt;
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
    ++pos_;
  std::string item(text_.substr(start, pos_ - start));
  if (pos_ < text_.size()) {
    if (text_[pos_] == ',') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      ++pos_;
      // CR LF counts as one end; taken apart, the LF would read as an extra empty item.
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
  }
  return item;
}

std::optional<int32_t> ItemReader::NextNumber() {
  auto t = NextText();
  if (!t) return std::nullopt;
  double v = NumericValue(*t);
  // The fraction is cut first, so 2.9 gives 2 and -2.9 gives -2; the rounding step then only
  // clamps to 32 bits.
  return RoundHalfEven(std::trunc(v));
}

std::string_view NthLine(std::string_view content, int n, bool* found) {
  LineCursor lines(content);
  std::string_view line;
  for (int i = 1; i <= n; ++i) {
    if (lines.AtEnd()) {
      if (found) *found = false;
      return {};
    }
    line = lines.Next();
  }
  if (found) *found = true;
  return line;
}

}  // namespace mp

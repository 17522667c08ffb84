// The data files are read as a stream of items: an item ends at a comma or at the end of a line,
// and blanks before an item are skipped. Lines may end in CR LF or a bare LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp {

class ItemReader {
 public:
  explicit ItemReader(std::string_view content) : text_(content) {}

  // True when every byte of the content has been read.
  bool AtEnd() const;
  // The next item as text; nullopt at the end of the content.
  std::optional<std::string> NextText();
  // The next item as a signed 32-bit number (blanks around the digits do not matter, a value out
  // of range is clamped); nullopt at the end. A text that is not a number reads as 0.
  std::optional<int32_t> NextNumber();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The lines of a text file, without their CR LF or LF ends.
std::string_view NthLine(std::string_view content, int n, bool* found);

}  // namespace mp

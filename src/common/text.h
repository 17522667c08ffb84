// Small text helpers every part of the door shares: ASCII upper case (the door's names and keys
// are upper-cased letter by letter, never by locale) and a cursor over the lines of a buffer.
#pragma once

#include <string>
#include <string_view>

namespace mp {

// a-z become A-Z; every other byte stays as it is.
std::string UpperAscii(std::string_view text);

// The lines of a buffer without their CR LF or LF ends; a last line without an end counts, an
// empty buffer has none.
class LineCursor {
 public:
  explicit LineCursor(std::string_view content) : text_(content) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line; "" at the end.
  std::string_view Next();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace mp

// Small text helpers every part of the door shares: ASCII upper case (the door's names and keys
// are upper-cased letter by letter, never by locale), text from a file made printable, and a
// cursor over the lines of a buffer.
#pragma once

#include <string>
#include <string_view>

namespace mp {

// a-z become A-Z; every other byte stays as it is.
std::string UpperAscii(std::string_view text);

// Text from a file (a name in SCORES.DAT or BILLION.DAT) made fit for a caller's screen: its
// bytes below 32 and 127 dropped, so a tampered file sends no control bytes or escape sequences,
// and cut to the width of its column.
std::string ShownText(std::string_view text, size_t width);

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

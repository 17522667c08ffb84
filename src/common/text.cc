// ASCII upper case, printable text from files, and the line cursor.
#include "common/text.h"

namespace mp {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ShownText(std::string_view text, size_t width) {
  std::string out;
  for (char c : text) {
    if (out.size() == width) break;
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) out += c;
  }
  return out;
}

std::string_view LineCursor::Next() {
  if (AtEnd()) return {};
  size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  std::string_view line = text_.substr(pos_, end - pos_);
  // Without a final LF this lands one past the size, which is why AtEnd tests with >=. With one it
  // lands on the size, so "a\n" has one line and no empty second.
  pos_ = end + 1;
  // Only one CR directly before the end is dropped; a CR elsewhere stays in the line.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace mp

// JSON strings from CP437 text.
#include "screen/json_string.h"

#include <cstdio>

#include "common/text.h"
#include "screen/cp437.h"

namespace mp {

// Runs the text through ShownText, converts it to UTF-8, then escapes byte by byte; bytes of
// multi-byte UTF-8 characters are all 0x80 or above, so none matches an escaped character.
void AppendJsonString(std::string& out, std::string_view cp437) {
  out += '"';
  for (char c : Cp437TextToUtf8(ShownText(cp437, cp437.size()))) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '<' || c == '>' || c == '&') {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned char>(c));
      out += esc;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace mp

// JSON strings from CP437 text.
#include "screen/json_string.h"

#include <cstdio>

#include "screen/cp437.h"

namespace mp {

void AppendJsonString(std::string& out, std::string_view cp437) {
  out += '"';
  for (char c : Cp437TextToUtf8(cp437)) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      out += esc;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace mp

// Text that came from a file (a name in SCORES.DAT or BILLION.DAT) made fit for a caller's
// screen: only printable CP437 reaches the line, so a tampered file cannot send control bytes or
// escape sequences, and only as many characters as the column has room for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mp {

// text without its bytes below 32 and 127, cut to at most width characters.
std::string ShownText(std::string_view text, size_t width);

}  // namespace mp

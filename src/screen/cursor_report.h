// The cursor-position report a terminal sends when asked with ESC[6n: ESC [ row ; column R. Read
// by the door when it asks a caller's terminal what it is, before the ANSI notice.
#pragma once

#include <optional>
#include <string_view>

namespace mp {

struct CursorReport {
  int row = 0, column = 0;  // from 1
};

// The report that `bytes` end with; none when they end otherwise. What stands before it is
// someone's typing and does not matter.
std::optional<CursorReport> ReportAtEnd(std::string_view bytes);

}  // namespace mp

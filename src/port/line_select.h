// Which line a port digit opens, with the layers the options ask for.
#pragma once

#include <memory>

#include "port/line_choice.h"
#include "port/line.h"

namespace mp {

// The line for a nonzero port digit under the given choice (MakeNoLine for 0); null when it cannot
// be opened.
std::unique_ptr<Line> OpenLineFor(const LineChoice& choice, int portDigit);

}  // namespace mp

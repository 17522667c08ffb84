// Which line a port digit opens, with the layers the options ask for. This is the one place that
// stacks a line's layers: the descriptor, telnet on it, the modern terminal layer on top.
#pragma once

#include <memory>

#include "port/line.h"
#include "port/line_choice.h"

namespace mp {

// The line for a nonzero port digit under the given choice (MakeNoLine for 0); null when it cannot
// be opened. A line of the auto profile gets no terminal layer until its profile is found.
std::unique_ptr<Line> OpenLineFor(const LineChoice& choice, int portDigit);

// The terminal layer a profile puts on top of a line (the modern layer for Modern; none else).
std::unique_ptr<Line> WithProfileLayer(std::unique_ptr<Line> line, TerminalProfile profile);

}  // namespace mp

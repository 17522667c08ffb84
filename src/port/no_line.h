// The line of a visit without a port (port 0).
#pragma once

#include <memory>

#include "port/line.h"

namespace mp {

// A line that sends nothing and never receives.
std::unique_ptr<Line> MakeNoLine();

}  // namespace mp

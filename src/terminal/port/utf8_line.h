// The UTF-8 layer over a caller's line, for callers on modern terminals behind a BBS that does not
// translate: the door's CP437 output leaves as UTF-8, the caller's bytes come in untouched.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "terminal/port/line.h"

namespace mp {

// Wraps inner, taking ownership.
std::unique_ptr<Line> MakeUtf8Line(std::unique_ptr<Line> inner);

}  // namespace mp

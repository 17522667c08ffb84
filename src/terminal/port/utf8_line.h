// The UTF-8 layer over a caller's line, for callers on modern terminals behind a BBS that does not
// translate: the door's CP437 output leaves as UTF-8, the caller's bytes come in untouched.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "terminal/port/line.h"

namespace mp {

// CP437 text as it leaves for a UTF-8 terminal: bytes below 0x80 (the ASCII text, the escape
// sequences and the controls CR, LF, BS, BEL, NUL) unchanged, each byte from 0x80 up as the
// UTF-8 form of its CP437 character.
std::string Cp437TextToUtf8(std::string_view cp437);

// Wraps inner, taking ownership.
std::unique_ptr<Line> MakeUtf8Line(std::unique_ptr<Line> inner);

}  // namespace mp

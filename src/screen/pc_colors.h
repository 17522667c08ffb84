// The PC's eight text colours against ANSI's: the PC counts black, blue, green, cyan, red,
// magenta, brown, white; ANSI black, red, green, yellow, blue, magenta, cyan, white. Blue and red
// (and cyan and brown) swap places, so the one table maps either way.
#pragma once

#include <array>

namespace mp {

inline constexpr std::array<int, 8> kPcAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace mp

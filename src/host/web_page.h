// The door's web page: the HTML with the terminal's script and style inside it, built into the
// program so that the door stays one file.
#pragma once

#include <string_view>

namespace mp {

std::string_view WebPage();

}  // namespace mp

// CP437 text as a JSON string, for the door's machine-readable outputs (--scores --json and the
// league's standings): UTF-8, with quotes, backslashes and control bytes escaped.
#pragma once

#include <string>
#include <string_view>

namespace mp {

// Appends the quoted JSON string of the CP437 text.
void AppendJsonString(std::string& out, std::string_view cp437);

}  // namespace mp

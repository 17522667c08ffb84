// CP437 text as a JSON string, for the door's machine-readable outputs (--scores --json and the
// league's standings): UTF-8, the control bytes a screen drops dropped, quotes and backslashes
// escaped, and <, > and & written as escapes so the string is safe inside an HTML <script> too.
#pragma once

#include <string>
#include <string_view>

namespace mp {

// Appends the quoted JSON string of the CP437 text.
void AppendJsonString(std::string& out, std::string_view cp437);

}  // namespace mp

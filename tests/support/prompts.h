// What the door says that the tests wait for and look for, defined once: the ANSI notice, the
// name question, the main menu's prompt, the error goodbye and the terminal probe.
#pragma once

#include <string>

namespace mp::test {

// The NUL byte the door sends after a goodbye text, as the door's own screens end it.
inline const std::string kNul(1, '\0');
inline const std::string kNotice = "Press [Q] to Quit, or [ENTER] to Play...";
inline const std::string kNamePrompt = "ENTER YOUR NAME OR HANDLE:  ";
inline const std::string kMenuPrompt = "Enter the number of your choice:";
inline const std::string kErrorGoodbye = "a runtime error has occurred; returning to BBS..." + kNul;
// The terminal probe: a CR, e-acute in UTF-8 and a cursor report request; then the line wiped.
inline const std::string kProbe = "\r\xc3\xa9\x1b[6n";
inline const std::string kUnprobe = "\r\x1b[K";

}  // namespace mp::test

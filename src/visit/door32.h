// DOOR32.SYS, the drop file of BBS software that hands the door the caller's descriptor itself:
// besides the name (line 7, in the drop-file table), its line 1 says how the caller is connected
// (0 local, 1 serial, 2 telnet) and its line 2 on which inherited descriptor. The options of the
// command line always win over what the file says.
#pragma once

#include <string>
#include <string_view>

#include "port/line_choice.h"

namespace mp {

inline constexpr std::string_view kDoor32Name = "DOOR32.SYS";

// Whether the upper-cased path holds "DOOR32.SYS".
bool IsDoor32Path(std::string_view path);

struct Door32Line {
  bool open = false;    // the caller's line is the file's descriptor
  bool telnet = false;  // and it speaks telnet
  std::string note;     // for the sysop when the file's descriptor cannot be used
};

// What the file's comm type and handle make of the caller's line, given what the handle is. Real
// writers disagree: some write 0 with a live socket (taken, as telnet), some 2 with -1 (no line).
Door32Line ChooseDoor32Line(int commType, int handle, HandleKind kind);

// When the drop file is a DOOR32.SYS, settles the line before the port is opened: with a --line
// option that line is used; otherwise the file's descriptor becomes the line (telnet for comm
// type 2 on a socket), or there is no port. Either way the port digit is not the command line's
// but 1 for a line, 0 for none. (A descriptor that is the door's own terminal is then the caller's
// line, so that terminal is not the sysop's console.) Returns the note for the sysop ("" when
// there is none); a file with fewer than two lines throws RunError(62).
std::string ApplyDoor32Line(LineChoice& choice, const std::string& dropFilePath, int& portNumber);

}  // namespace mp

// Reaching the caller's line when the door's options are read, before any visit.
#pragma once

#include <string>

#include "port/line_choice.h"

namespace mp {

// Reaches the line a choice names: a descriptor must be open, a device must open as a tty (its
// descriptor kept in choice.fd), a connect: choice connects to its host and port (the socket
// kept in choice.fd, no telnet on it unless asked). False with a one-line reason otherwise.
bool ReachLine(LineChoice& choice, std::string& why);

}  // namespace mp

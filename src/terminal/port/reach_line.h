// Reaching the caller's line when the door's options are read, before any visit.
#pragma once

#include <string>

#include "terminal/line_spec.h"

namespace mp {

// Reaches the line a spec names: a descriptor must be open, a device must open as a tty (its
// descriptor kept in spec.fd), a connect: spec connects to its host and port (the socket kept in
// spec.fd, no telnet on it unless asked). False with a one-line reason otherwise.
bool ReachLine(LineSpec& spec, std::string& why);

}  // namespace mp

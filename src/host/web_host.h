// The door as a web server: the page with its terminal at "/", a visit per WebSocket at "/ws",
// each in a process of its own under the listener's limits, as --listen runs telnet callers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/listener.h"

namespace mp {

// Serves until SIGTERM, SIGINT or SIGHUP (see RunListener); visit(lineFd, network) plays one
// visit on the socket lineFd, in the caller's own process. Returns the program's exit status.
// origins: the pages besides the door's own whose scripts may open a visit (scheme://host[:port]).
int RunWebHost(ListenerOptions options, const std::vector<std::string>& origins,
               const ListenerVisit& visit);

}  // namespace mp

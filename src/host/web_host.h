// The door as a web server: the page with its terminal at "/", a visit per WebSocket at "/ws",
// each in a process of its own under the listener's limits, as --listen runs telnet callers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/listener.h"

namespace mp {

// One browser's visit in the caller's own process: on the socket fd, whose WebSocket handshake
// still needs `answer` sent, with `arrived` the bytes that came after the request head. Returns
// the process's exit status.
using WebVisit = std::function<int(int fd, const std::string& network, const std::string& answer,
                                   const std::string& arrived)>;

// Serves until SIGTERM, SIGINT or SIGHUP (see RunListener). Returns the program's exit status.
// origins: the pages besides the door's own whose scripts may open a visit (scheme://host[:port]).
int RunWebHost(ListenerOptions options, const std::vector<std::string>& origins,
               const WebVisit& visit);

}  // namespace mp

// A WebSocket caller's own process: it answers the handshake, starts the visit in a process of its
// own on a socketpair (the visit sees an ordinary socket line), and carries the bytes between the
// two: each binary message's bytes to the visit, each piece of the visit's output as one binary
// message. The visit's end closes the WebSocket normally; a browser that goes away is the
// visit's carrier loss.
#pragma once

#include <sys/types.h>

#include <functional>

#include "host/web_request.h"

namespace mp {

// Answers the handshake of the caller on callerFd and carries bytes between its WebSocket and the
// visit's socket visitFd until either side is done, taking both descriptors. A SIGTERM, SIGINT or
// SIGHUP meanwhile is passed on to visitPid (when above 0), whose goodbye is then carried out.
void BridgeWebSocket(int callerFd, int visitFd, const WebRequest& request, pid_t visitPid);

// Serves the caller on socket fd, whose request is given; visit(lineFd) runs in its own process.
// Returns the visit's exit status (1 when it could not be started).
int RunWebVisit(int fd, const WebRequest& request, const std::function<int(int lineFd)>& visit);

}  // namespace mp

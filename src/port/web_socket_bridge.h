// A WebSocket caller's bridge to its visit: it answers the handshake and carries the bytes between
// the WebSocket and the visit's socket (where the visit sees an ordinary socket line): each binary
// message's bytes to the visit, each piece of the visit's output as one binary message. The
// visit's end closes the WebSocket normally; a browser that goes away is the visit's carrier loss.
#pragma once

#include <sys/types.h>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

namespace mp {

// Answers the handshake of the caller on callerFd and carries bytes between its WebSocket and the
// visit's socket visitFd until either side is done, taking both descriptors. A SIGTERM, SIGINT or
// SIGHUP meanwhile is passed on to visitPid (when above 0), whose goodbye is then carried out.
void BridgeWebSocket(int callerFd, int visitFd,
                     const boost::beast::http::request<boost::beast::http::empty_body>& request,
                     pid_t visitPid);

}  // namespace mp

// The WebSocket layer over a browser caller's socket, in the visit's own process: the web host has
// read the request and hands the connection over; this layer answers the handshake and from then
// on carries the caller's keys out of its frames and the door's bytes out as binary messages.
//
// Input: masked frames of any data kind, fragmented or not, with control frames between the
// fragments; a ping is answered with a pong, a close with the close's echo, which ends the visit
// as a carrier loss. A browser that breaks the protocol is closed with the code for its fault
// (1002 a protocol error, 1009 a message over kMaxWebSocketMessage, 1008 frames past the counter's
// bounds, see web_socket_frames.h) and is gone. A caller silent for half of kWebSocketSilenceMs is
// pinged; silent for all of it, gone. Output: each Write is one binary frame. Close sends the
// normal close (1000) unless the caller is gone and waits a short while for the browser's answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "port/line.h"

namespace mp {

inline constexpr size_t kMaxWebSocketMessage = 16384;  // a caller's keys come a few at a time
inline constexpr int64_t kWebSocketSilenceMs = 60000;
inline constexpr int64_t kWebSocketCloseWaitMs = 2000;  // for the browser's answer to our close

// Wraps inner (taking ownership) and writes answer (the handshake's response head) at once;
// arrived: the caller's bytes read with the request head, the start of its frames.
std::unique_ptr<Line> MakeWebSocketLine(std::unique_ptr<Line> inner, std::string_view answer,
                                        std::string arrived);

}  // namespace mp

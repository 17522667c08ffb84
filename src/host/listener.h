// The door's own telnet listener, for a sysop trying the door before installing it and for tests
// over a real telnet client: one process per caller, each a visit as if a BBS had started the door
// on that socket, at most a set number at once.
#pragma once

#include <sys/socket.h>

#include <functional>
#include <string>

namespace mp {

constexpr int kDefaultMaxCallers = 32;
// Visits from one address at once: one host cannot take every node by opening sockets that never
// send (each would hold its node until the notice times out).
constexpr int kDefaultMaxPerAddress = 4;
// The one line a caller gets when every node is taken, before the connection is closed.
inline constexpr const char* kAllNodesBusy = "all nodes busy\r\n";

struct ListenAddress {
  sockaddr_storage addr{};
  socklen_t length = 0;
};

// A numeric address and port: "127.0.0.1:2323" or "[::1]:2323" (port 0: one the kernel picks).
// No name is looked up, so what is bound is exactly what was written. False on anything else.
bool ParseListenAddress(const std::string& text, ListenAddress& out);

struct ListenerOptions {
  ListenAddress address;
  int maxCallers = kDefaultMaxCallers;
  int maxPerAddress = kDefaultMaxPerAddress;
};

// Binds the address, says on standard output where it listens, and serves until SIGTERM, SIGINT
// or SIGHUP: each caller is accepted and handed to visit(fd) in a child process of its own (which
// exits with visit's result); callers beyond maxCallers, or beyond maxPerAddress from one address,
// get kAllNodesBusy and are closed. Ended
// children are reaped as they end; at the stop every child is sent SIGTERM and waited for (killed
// after a few seconds). Returns the program's exit status: 0, or 1 when the address cannot be
// bound (with a message on standard output).
int RunListener(const ListenerOptions& options, const std::function<int(int fd)>& visit);

}  // namespace mp

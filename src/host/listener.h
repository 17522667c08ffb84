// The door's own telnet listener, for a sysop trying the door before installing it and for tests
// over a real telnet client: one process per caller, each a visit as if a BBS had started the door
// on that socket, at most a set number at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/network_key.h"
#include "port/net_address.h"
#include "port/stream_sockets.h"

namespace mp {

constexpr int kDefaultMaxCallers = 32;
// Visits from one address at once: one host cannot take every node by opening sockets that never
// send (each would hold its node until the notice times out).
constexpr int kDefaultMaxPerAddress = 4;
// Connections the kernel queues before the listener takes them: room for a burst of callers (the
// kernel bounds it by its own limit, net.core.somaxconn); beyond it a caller would be left silent.
constexpr int kDefaultBacklog = 4096;
// The one line a caller gets when every node is taken, before the connection is closed.
inline constexpr const char* kAllNodesBusy = "all nodes busy\r\n";

// The log line of a connection turned away before it was a caller (by a reception), with why.
void LogTurnedAway(const PeerAddress& peer, const std::string& why, int64_t lengthMs);

// A connection that is ready to be a caller.
struct Arrival {
  int fd = -1;
  PeerAddress peer{};
};

// What the listener does with a connection before it is a caller. Without one, every accepted
// connection is a caller at once; the web host reads an HTTP request first.
class Reception {
 public:
  virtual ~Reception() = default;
  // Takes an accepted connection (the reception then owns the descriptor).
  virtual void Take(int fd, const PeerAddress& peer) = 0;
  // Adds the descriptors it waits on; lowers deadlineMs (monotonic) to its own next deadline.
  virtual void Watch(std::vector<Waited>& fds, int64_t& deadlineMs) = 0;
  // Serves what is ready and returns the connections that became callers (given up to the
  // listener) in the order they became ready.
  virtual std::vector<Arrival> Serve(int64_t nowMs) = 0;
  // Closes every connection it still holds.
  virtual void CloseAll() = 0;
  // In a visit's process: closes the descriptor of every connection it holds, and touches
  // nothing else of what it keeps.
  virtual void CloseDescriptors() const = 0;
  // What a caller the last Serve handed over is told when no node is free for it: made only for
  // a caller who is turned away, so that a round of callers does not hold one each while visits
  // are started.
  virtual std::string BusyReply(int fd) const = 0;
  // When it has room for another connection (monotonic ms; 0: now): the listener reads what has
  // arrived before it takes one more, and leaves the rest in the kernel's queue until then.
  virtual int64_t RoomAtMs() const = 0;
};

struct ListenerOptions {
  ListenAddress address;
  int maxCallers = kDefaultMaxCallers;
  int maxPerAddress = kDefaultMaxPerAddress;  // callers from one network at once; 0: no limit
  int v4Prefix = kDefaultV4Prefix;            // the bits of an address that name its network
  int v6Prefix = kDefaultV6Prefix;
  int backlog = kDefaultBacklog;   // connections the kernel queues for the listener
  Reception* reception = nullptr;  // none: every connection is a caller
  std::string logPath;             // the log's file; "" for standard output
};

// Binds the address, says on standard output where it listens, and serves until SIGTERM, SIGINT
// or SIGHUP: each caller is accepted (and passed through the reception, when there is one) and
// handed to visit(fd, network) in a child process of its own (which exits with visit's result),
// network being the caller's as NetworkKey writes it; callers beyond maxCallers, or beyond
// maxPerAddress from one network, get their busy text (kAllNodesBusy)
// and are closed. Ended children are reaped as they end; at the stop every child is sent SIGTERM
// and waited for while it saves and says goodbye (killed after the lock wait and a few seconds);
// a child also gets SIGTERM when the listener dies, so its visit still ends in order. Returns the program's exit status: 0, or 1 when the address cannot be
// bound (with a message on standard output).

using ListenerVisit = std::function<int(int fd, const std::string& network)>;
int RunListener(const ListenerOptions& options, const ListenerVisit& visit);

}  // namespace mp

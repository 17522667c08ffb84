// The hosts' sockets: a listening socket, the connections it accepts, reads and writes that never
// wait, and one wait over many descriptors with a deadline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "port/net_address.h"

namespace mp {

// The longest queue of connections the kernel keeps for a listener (net.core.somaxconn); 4096,
// the kernel's own default, when it cannot be read.
int KernelBacklogLimit();

// The backlog a listener asks for: wanted, but at least 1 and at most the kernel's limit (a larger
// one would be cut to that limit anyway, and a burst of callers beyond it is lost in the kernel).
int BoundedBacklog(int wanted, int kernelLimit);

// A listening socket on the address (non-blocking, close-on-exec, the address reusable at once,
// an IPv6 address for IPv6 only), its queue BoundedBacklog(backlog); -1 with errno set when it
// cannot be had.
int ListenOn(const ListenAddress& address, int backlog);

// The address a socket is bound to (a listener on port 0: the port the kernel picked).
PeerAddress BoundAddress(int fd);

// One waiting connection (close-on-exec) and its peer; -1 when none waits any more (after a short
// pause when the process is out of descriptors or memory, so a flood cannot spin the loop).
int AcceptWaiting(int listenFd, PeerAddress& peer);

// Appends what has arrived, up to max bytes in all, without waiting. False when the peer has
// closed or failed.
bool ReadArrived(int fd, std::string& into, size_t max);

// Reads away what has arrived, without waiting. False when the peer has closed or failed.
bool DropArrived(int fd);

enum class SendState { kAllSent, kWouldBlock, kFailed };

// Sends bytes from offset sent on, without waiting, advancing sent.
SendState SendArrivedSpace(int fd, std::string_view bytes, size_t& sent);

// Sends what the socket takes at once, without waiting; a peer that is gone is not an error.
void SendAtOnce(int fd, std::string_view bytes);

// Ends the sending side: the peer reads to the end of what was sent, then sees the close.
void ShutSending(int fd);

// Raises the process's limit on open descriptors to the most it may have (a listener holds one
// per caller it reads, answers or lets go).
void RaiseDescriptorLimit();

void MakeNonBlocking(int fd);
void CloseDescriptor(int fd);

struct Waited {
  int fd = -1;
  bool forWriting = false;  // else: for reading (or the peer's close)
};

inline constexpr int64_t kNoDeadline = INT64_MAX;

// Waits until one of the descriptors is ready or the clock's monotonic time reaches deadlineMs.
void WaitForAny(const std::vector<Waited>& fds, int64_t deadlineMs, Clock& clock);

}  // namespace mp

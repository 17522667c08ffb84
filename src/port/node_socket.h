// The visits' doors for the sysop: each visit of a listener offers a Unix socket in the folder
// nodes/ of the data directory, named by its node number ("1.sock"), which only the door's user
// can reach (the folder is 0700 and each caller's uid is checked). Through it `--nodes` asks a
// visit who is on, and `--watch` hands over the sysop's terminal to become the visit's console.
// The words on it are lines: a request from the sysop's side, answers from the visit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mp {

// A visit's socket, listening and non-blocking; fd -1 when none could be offered.
struct NodeSocket {
  int fd = -1;
  int node = 0;
  std::string path;
};

// What a visit answers to "status": node, where the caller came from, name, balance and seconds
// on, tab-separated (a tab or line end in a text becomes a blank).
std::string NodeStatusLine(int node, const std::string& from, const std::string& name, long balance,
                           long secondsOn);

// Claims the lowest free node number from 1 in the folder (made 0700 when missing; a folder that
// others may enter, or that is not the door's user's, is not used): a socket nobody answers on
// any more, left by a visit that died, is taken over. Two visits never claim one number.
NodeSocket ClaimNodeSocket(const std::string& folder);
// Closes the socket and removes its name.
void ReleaseNodeSocket(NodeSocket& s);

// A knocking connection taken from the socket: its descriptor (-1 when none waits) and whether
// its process runs as the door's user.
struct Knock {
  int fd = -1;
  bool sameUser = false;
};
Knock TakeKnock(int listenFd);

// A request: one line (its "\n" removed) and the descriptor that came with it (-1 for none).
struct NodeRequest {
  std::string line;
  int passedFd = -1;
};
// Reads one request within timeoutMs; none when the line does not come whole in time, or is longer
// than a request may be.
std::optional<NodeRequest> ReadNodeRequest(int fd, int timeoutMs);
// Sends a line ("\n" added) and, when passFd is not -1, that descriptor with it. False when the
// other side is gone.
bool SendNodeLine(int fd, const std::string& line, int passFd = -1);
// Reads one line within timeoutMs (the sysop's side); none at the other side's close or time-out.
std::optional<std::string> ReadNodeLine(int fd, int timeoutMs);

// The node numbers whose sockets are in the folder, lowest first.
std::vector<int> NodeNumbers(const std::string& folder);
// Connects to a node's socket; -1 when nobody answers there. Only a socket of a process of the
// door's own user is kept.
int ConnectNode(const std::string& folder, int node);

// The sysop's terminal for a watch: the controlling terminal, opened anew (non-blocking); -1
// without one.
int OpenOwnTerminal();
// A descriptor that becomes readable when the terminal changes size (SIGWINCH, taken from its
// handler); TakeResize reads what came.
int ResizeSignalFd();
void TakeResize(int fd);
// Waits up to timeoutMs (none: for good) for any of the descriptors to be readable or closed;
// the index of the first, or -1 at the time-out.
int WaitReadable(const std::vector<int>& fds, std::optional<int> timeoutMs);

void CloseNodeDescriptor(int fd);

}  // namespace mp

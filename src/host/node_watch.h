// The sysop's eye on a listener's visits, from a shell on the door's machine as the door's user:
// `--nodes` lists who is on, `--watch NODE` makes the sysop's terminal that visit's console (the
// mirror with its status line, the sysop's keys) until the detach key, with the visit going on.
// Both reach the visits through their sockets in the data directory's nodes/ (port/node_socket.h).
#pragma once

#include <string>

namespace mp {

// The folder of the visits' sockets in a data directory (ending in "/").
std::string NodesFolder(const std::string& dataPath);

// The line --nodes prints for what one visit told (NodeStatusLine); "" for a line that is not one.
std::string NodeListRow(const std::string& statusLine);
extern const char* const kNodeListHeader;

// The list on standard output; 0, or 1 when no visit is on.
int ListNodes(const std::string& dataPath);
// Watches the node until detached or its visit ends; 0, or 1 (with a line saying why) when the
// node cannot be watched.
int WatchNode(const std::string& dataPath, int node);

}  // namespace mp

// The sysop's side of the nodes' sockets.
#include "host/node_watch.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "port/node_socket.h"

namespace mp {

namespace {

constexpr int kAnswerMs = 3000;  // a visit answers at its next wait for input

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  // Empty fields between tabs are kept, so a caller without a name still leaves five fields; an
  // empty field after a closing tab is not, so a line that ends in a tab comes out one short.
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// "9,000", "-1,234,567".
std::string Grouped(const std::string& digits) {
  const size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
  std::string out = digits;
  // Works from the right, so an insertion never shifts the places still to come: "-1234567"
  // becomes "-1234,567", then "-1,234,567". Counting the sign in the bound keeps "-123" from
  // turning into "-,123".
  for (size_t at = out.size(); at > sign + 3; at -= 3) out.insert(at - 3, ",");
  return out;
}

std::string TimeOn(long seconds) {
  char text[32];
  // Hours are not wrapped at a day: 3725 seconds give "1:02:05", 90000 give "25:00:00".
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace

const char* const kNodeListHeader =
    "NODE  FROM                           NAME                   BALANCE    TIME ON";

std::string NodesFolder(const std::string& dataPath) { return dataPath + "nodes"; }

std::string NodeListRow(const std::string& statusLine) {
  const std::vector<std::string> f = Fields(statusLine);
  // Anything but exactly five fields is no status line; ListNodes drops the empty row this gives.
  if (f.size() != 5) return "";
  char row[160];
  // The precisions cut a long address or name as well as padding a short one, so the later columns
  // stay under the header.
  std::snprintf(row, sizeof row, "%4s  %-30.30s %-16.16s %13s %10s", f[0].c_str(), f[1].c_str(),
                f[2].empty() ? "-" : f[2].c_str(), ("$" + Grouped(f[3])).c_str(),
                TimeOn(std::atol(f[4].c_str())).c_str());
  return row;
}

int ListNodes(const std::string& dataPath) {
  const std::string folder = NodesFolder(dataPath);
  std::vector<std::string> rows;
  for (int node : NodeNumbers(folder)) {
    const int fd = ConnectNode(folder, node);
    if (fd < 0) continue;  // a socket left by a visit that died
    std::optional<std::string> status;
    if (SendNodeLine(fd, "status")) status = ReadNodeLine(fd, kAnswerMs);
    CloseNodeDescriptor(fd);
    if (status && !NodeListRow(*status).empty()) rows.push_back(NodeListRow(*status));
  }
  // Rows are gathered before anything is printed, because only the answers show whether a visit is
  // on; sockets alone do not.
  if (rows.empty()) {
    std::printf("moonpurse: no visit is on (%s)\n", folder.c_str());
    return 1;
  }
  std::printf("%s\n", kNodeListHeader);
  for (const std::string& row : rows) std::printf("%s\n", row.c_str());
  return 0;
}

int WatchNode(const std::string& dataPath, int node) {
  // The terminal comes first: without one, the visit is never contacted.
  const int tty = OpenOwnTerminal();
  if (tty < 0) {
    std::printf("moonpurse: --watch needs a terminal to show the visit on\n");
    return 1;
  }
  const int fd = ConnectNode(NodesFolder(dataPath), node);
  if (fd < 0) {
    CloseNodeDescriptor(tty);
    std::printf("moonpurse: no visit is on node %d\n", node);
    return 1;
  }
  const bool asked = SendNodeLine(fd, "watch", tty);
  CloseNodeDescriptor(tty);  // the visit holds its own copy now
  const std::optional<std::string> answer = asked ? ReadNodeLine(fd, kAnswerMs) : std::nullopt;
  // Any answer that does not begin with "watching" is a refusal, and its text is shown as the
  // reason.
  if (!answer || answer->rfind("watching", 0) != 0) {
    CloseNodeDescriptor(fd);
    std::printf("moonpurse: node %d: %s\n", node, answer ? answer->c_str() : "no answer");
    return 1;
  }
  std::fflush(stdout);
  const int resize = ResizeSignalFd();
  for (;;) {
    // The visit's socket stays first in the list, so index 1 can only be the resize signal;
    // without a resize descriptor the loop just watches the socket.
    const int ready = WaitReadable(
        resize >= 0 ? std::vector<int>{fd, resize} : std::vector<int>{fd}, std::nullopt);
    if (ready == 1) {
      TakeResize(resize);
      SendNodeLine(fd, "size");
      continue;
    }
    const std::optional<std::string> said = ReadNodeLine(fd, kAnswerMs);
    if (said && *said == "detached") {
      std::printf("moonpurse: detached from node %d; the visit goes on\n", node);
      break;
    }
    // No line at all counts as the visit's end; a line other than "detached" is ignored and the
    // wait goes on.
    if (!said) {
      std::printf("moonpurse: the visit on node %d has ended\n", node);
      break;
    }
  }
  CloseNodeDescriptor(fd);
  CloseNodeDescriptor(resize);
  return 0;
}

}  // namespace mp

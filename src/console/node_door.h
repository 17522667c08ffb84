// A hosted visit's door for the sysop: the visit's socket in the data directory's nodes/
// (port/node_socket.h), answered at the terminal's polls. "status" is answered with who is on;
// "watch", which brings the sysop's terminal along, makes that terminal the visit's console: the
// mirror with its status line and the sysop's keys, until the sysop's detach key (kKeyDetach) or
// the watcher going away, after which the visit goes on as before.
#pragma once

#include <string>
#include <vector>

#include "port/node_socket.h"
#include "terminal/terminal.h"

namespace mp {

inline const std::string kKeyDetach = "\x1d";  // Ctrl-]
inline constexpr const char* kDetachLabel = "Ctrl-] detach";

class NodeDoor {
 public:
  // Claims a node's socket in folder; from says where the caller came from.
  NodeDoor(Terminal& t, const std::string& folder, std::string from);
  ~NodeDoor();
  NodeDoor(const NodeDoor&) = delete;
  NodeDoor& operator=(const NodeDoor&) = delete;

  int node() const { return socket_.node; }
  bool watched() const { return control_ >= 0; }
  void Watched(std::vector<int>& fds) const;
  void OnReady(int fd);
  // The detach key while a watcher is attached (the watcher is let go at the next poll, outside the
  // keyboard's decoding); false for every other unit.
  bool TakeKey(const std::string& unit);
  void DetachIfAsked();

 private:
  void Answer(const Knock& knock);
  void Attach(int tty, int control);
  // Lets the watcher's terminal go, as it was found; tells the watcher when it is still there.
  void Detach(bool tell);

  Terminal& t_;
  NodeSocket socket_;
  std::string from_;
  int64_t startMs_ = 0;
  int tty_ = -1;      // the watcher's terminal, while it is the console
  int control_ = -1;  // the watcher's connection, while it watches
  bool detachAsked_ = false;
};

}  // namespace mp

// The door server's reception: a connection from a listed board is read here, in the listener's
// own loop, until its RLogin start is whole; it then becomes a caller, handed to the listener with
// its start (for the visit's process) and its busy reply. A connection from anywhere else, a start
// that breaks its bounds, one not whole within its deadline, or one that names nobody is closed
// with one line in the listener's log, and no visit is started.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/listener.h"
#include "host/rlogin_boards.h"
#include "host/rlogin_start.h"

namespace mp {

// A caller as its board handed it over.
struct RloginCaller {
  std::string name;      // normalised, never empty
  std::string board;     // the board's tag
  std::string terminal;  // the terminal type and speed as sent
  std::string arrived;   // the caller's bytes that came with the start
  std::string peer;      // the board\'s address and port
};

class RloginReception : public Reception {
 public:
  explicit RloginReception(std::vector<RloginBoard> boards) : boards_(std::move(boards)) {}
  ~RloginReception() override;
  void Take(int fd, const PeerAddress& peer) override;
  void Watch(std::vector<Waited>& fds, int64_t& deadlineMs) override;
  std::vector<Arrival> Serve(int64_t nowMs) override;
  void CloseAll() override;
  void CloseDescriptors() const override;
  std::string BusyReply(int fd) const override;
  int64_t RoomAtMs() const override;
  // The caller handed over by the last Serve on this descriptor (in the visit's process).
  RloginCaller TakeCaller(int fd);

 private:
  struct Connection {
    int fd = -1;
    PeerAddress peer{};
    int64_t startMs = 0;
    const RloginBoard* board = nullptr;
    RloginStartReader reader;
  };
  // False when the connection is done with (handed over or closed).
  bool ServeOne(Connection& c, int64_t nowMs, std::vector<Arrival>& callers);
  void Refuse(Connection& c, const std::string& why, int64_t nowMs);
  std::vector<RloginBoard> boards_;
  std::vector<Connection> connections_;
  std::map<int, RloginCaller> handedOver_;
};

}  // namespace mp

// The visit's side of its socket: knocks answered at the polls, the watcher's terminal attached as
// the console and let go again.
#include "console/node_door.h"

#include "common/visit_state.h"
#include "console/console.h"
#include "port/signals.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

constexpr int kRequestMs = 1000;  // a knock says what it wants at once

}  // namespace

NodeDoor::NodeDoor(Terminal& t, const std::string& folder, std::string from)
    : t_(t),
      socket_(ClaimNodeSocket(folder)),
      from_(std::move(from)),
      startMs_(TerminalClock(t).MonotonicMs()) {}

NodeDoor::~NodeDoor() {
  // The visit is over: its last picture was shown and the terminal put back as the visit ended
  // (FinishConsole); the watcher sees its connection close.
  if (tty_ >= 0) UnregisterTtyRestore(tty_);
  CloseNodeDescriptor(tty_);
  CloseNodeDescriptor(control_);
  ReleaseNodeSocket(socket_);
}

void NodeDoor::Watched(std::vector<int>& fds) const {
  if (socket_.fd >= 0) fds.push_back(socket_.fd);
  if (control_ >= 0) fds.push_back(control_);
}

void NodeDoor::OnReady(int fd) {
  if (fd == socket_.fd) {
    for (Knock k = TakeKnock(socket_.fd); k.fd >= 0; k = TakeKnock(socket_.fd)) Answer(k);
    return;
  }
  if (fd != control_) return;
  const std::optional<NodeRequest> said = ReadNodeRequest(control_, kRequestMs);
  if (said && said->passedFd >= 0) CloseNodeDescriptor(said->passedFd);
  if (!said) {
    Detach(false);  // the watcher went away: the visit goes on as if it had never come
  } else if (said->line == "size") {
    Parts(t_).presenter.Attach(tty_);  // its rows anew, and the whole picture drawn
    FlushBoth(t_);
  }
}

bool NodeDoor::TakeKey(const std::string& unit) {
  if (!watched() || unit != kKeyDetach) return false;
  detachAsked_ = true;
  return true;
}

void NodeDoor::DetachIfAsked() {
  if (!detachAsked_) return;
  detachAsked_ = false;
  if (watched()) Detach(true);
}

void NodeDoor::Answer(const Knock& k) {
  std::optional<NodeRequest> r = k.sameUser ? ReadNodeRequest(k.fd, kRequestMs) : std::nullopt;
  if (!k.sameUser) {
    SendNodeLine(k.fd, "refused: only the door's user may reach a visit");
  } else if (!r) {
    SendNodeLine(k.fd, "refused: no request");
  } else if (r->line == "status") {
    const ConsoleState* s = ConsoleOf(t_);
    const VisitState* v = s ? s->caller : nullptr;
    const long on = static_cast<long>((TerminalClock(t_).MonotonicMs() - startMs_) / 1000);
    SendNodeLine(k.fd, NodeStatusLine(socket_.node, from_, v ? v->playerName : "",
                                      v ? v->playerCash : 0, on));
  } else if (r->line == "watch" && r->passedFd >= 0 && !watched() && ConsoleOf(t_)) {
    Attach(r->passedFd, k.fd);
    return;  // the connection stays: it is the watcher's
  } else if (r->line == "watch") {
    SendNodeLine(k.fd, watched()
                           ? "refused: node " + std::to_string(socket_.node) + " is watched already"
                           : "refused: no terminal came with the request");
  } else {
    SendNodeLine(k.fd, "refused: unknown request");
  }
  if (r && r->passedFd >= 0) CloseNodeDescriptor(r->passedFd);
  CloseNodeDescriptor(k.fd);
}

void NodeDoor::Attach(int tty, int control) {
  tty_ = tty;
  control_ = control;
  SendNodeLine(control_, "watching " + std::to_string(socket_.node));
  AttachConsole(t_, tty_);
  FlushBoth(t_);  // the whole picture at once, not at the caller's next key
}

void NodeDoor::Detach(bool tell) {
  if (ConsoleState* s = ConsoleOf(t_); s && s->inChat) s->chatEndRequested = true;
  TerminalParts& p = Parts(t_);
  PresentLocal(p);
  p.presenter.Detach();
  ReleaseConsole(t_);
  UnregisterTtyRestore(tty_);
  CloseNodeDescriptor(tty_);
  tty_ = -1;
  if (tell) SendNodeLine(control_, "detached");
  CloseNodeDescriptor(control_);
  control_ = -1;
}

}  // namespace mp

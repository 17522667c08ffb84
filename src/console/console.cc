// The console's place in the terminal's waits and flushes.
#include "console/console.h"

#include <memory>

#include "console/node_door.h"
#include "console/status_line.h"
#include "console/sysop_chat.h"
#include "console/sysop_keys.h"
#include "console/time_warnings.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

class Console : public ConsoleHook {
 public:
  explicit Console(Terminal& t) : t_(t) {}

  bool TakeKey(const std::string& unit) override {
    // The node door looks first: while a watcher is attached it claims the detach key, and a key
    // it claims does not reach the sysop's keys.
    return (door && door->TakeKey(unit)) || TakeSysopKey(t_, unit);
  }

  std::optional<int64_t> RunRequested() override {
    if (!state.chatRequested) return std::nullopt;
    return RunSysopChat(t_);
  }

  void BeforeBlock() override {
    ShowDueTimeWarning(t_);
    // A warning whose time is up is taken off here, before the wait blocks, so the caller's row
    // returns even when no key is pressed.
    if (state.warningUntilMs && *state.warningUntilMs <= Parts(t_).clock->MonotonicMs())
      RestoreWarningRow(t_);
    RefreshStatusLine(t_);
  }

  std::optional<int64_t> NextWakeMs() override {
    std::optional<int64_t> wake = NextWarningEventMs(t_);
    Earliest(wake, NextStatusChangeMs(t_));
    return wake;
  }

  // A warning never outlasts the wait: the caller's next key puts the row back before it is
  // taken, and so does every other end of the wait.
  void AfterWait() override {
    RestoreWarningRow(t_);
    RefreshStatusLine(t_);
  }

  void OnFlush() override {
    ConsolePresenter& presenter = Parts(t_).presenter;
    // Set on each flush, but only when the presenter has a row for it.
    if (presenter.HasStatusRow()) presenter.SetStatus(StatusLineText(t_));
  }

  void Watched(std::vector<int>& fds) override {
    if (!door) return;
    // TakeKey only notes the wish to detach; it is carried out here, before the descriptors are
    // listed, so the closed connection is not among those waited on.
    door->DetachIfAsked();
    door->Watched(fds);
    state.watched = door->watched();
  }

  void OnReady(int fd) override {
    if (door) door->OnReady(fd);
    // Handling the descriptor may have attached a watcher or let one go, so the copy in state is
    // refreshed afterwards.
    state.watched = door && door->watched();
  }

  // ConsoleOf hands out a pointer to this member, so that pointer is good only while this console
  // exists.
  ConsoleState state;
  std::unique_ptr<NodeDoor> door;

 private:
  Terminal& t_;
};

}  // namespace

void InstallConsole(Terminal& t) { InstallConsoleHook(t, std::make_unique<Console>(t)); }

int OpenNodeDoor(Terminal& t, const std::string& folder, const std::string& from) {
  // Null when the terminal has no hook or one of another type; no door is opened then and the
  // result is 0.
  auto* console = dynamic_cast<Console*>(Parts(t).console.get());
  if (!console) return 0;
  console->door = std::make_unique<NodeDoor>(t, folder, from);
  // A door without a node is dropped at once, so the hooks above can take a non-null door as one
  // that holds a node.
  if (console->door->node() == 0) console->door.reset();
  return console->door ? console->door->node() : 0;
}

ConsoleState* ConsoleOf(Terminal& t) {
  auto* console = dynamic_cast<Console*>(Parts(t).console.get());
  return console ? &console->state : nullptr;
}

const ConsoleState* ConsoleOf(const Terminal& t) {
  const auto* console = dynamic_cast<const Console*>(Parts(t).console.get());
  return console ? &console->state : nullptr;
}

}  // namespace mp

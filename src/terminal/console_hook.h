// Where the sysop's console (its keys, chat, status line and time warnings, on the floor above)
// plugs into the terminal: the terminal calls it at the points of its waits and flushes, and
// knows nothing of what it does there. A terminal without one is a terminal without a console.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mp {

class ConsoleHook {
 public:
  virtual ~ConsoleHook() = default;
  // A unit the sysop's keyboard decoded: true when it is one of the console's keys (it is then
  // never queued for the keyboard's readers).
  virtual bool TakeKey(const std::string& unit) = 0;
  // At each pass of an input wait, before any input is looked at: runs what the sysop asked for
  // (a chat), answering how long the clock stood still; none when nothing was asked.
  virtual std::optional<int64_t> RunRequested() = 0;
  // Just before the wait blocks: what is due now is drawn (a time warning, the status line).
  virtual void BeforeBlock() = 0;
  // The next moment the wait must wake for the console; none when it need not.
  virtual std::optional<int64_t> NextWakeMs() = 0;
  // As a wait ends: what stands over the screens only during a wait goes.
  virtual void AfterWait() = 0;
  // At each flush of both screens, before the local screen is shown.
  virtual void OnFlush() = 0;
  // Descriptors the console waits on for reading at each of the terminal's polls (a door the
  // sysop may knock at); none by default. OnReady is called, after the poll, for each one ready.
  virtual void Watched(std::vector<int>& fds) { (void)fds; }
  virtual void OnReady(int fd) { (void)fd; }
};

}  // namespace mp

// The dual terminal's waits and flushes.
#include "terminal/terminal.h"

#include "screen/ansi_interpreter.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "terminal/port/signals.h"

namespace mp {

Terminal::Terminal() : clock(&SystemClock()) {
  keyboard.UseClock(clock);
  port.line = MakeNoLine();
  port.onCarrierLoss = [this] { RaiseCarrierLoss(*this); };
}

void FlushBoth(Terminal& t) {
  FlushOutput(t.port);
  t.presenter.Present(t.screen);
}

void WriteLocalAnsi(Terminal& t, std::string_view text) { WriteAnsi(t.screen, text); }

bool WaitForInput(Terminal& t, std::optional<int64_t> deadlineMs) {
  FlushBoth(t);
  for (;;) {
    t.keyboard.Pump();
    if (t.keyboard.KeyWaiting() || CallerKeyWaiting(t.port, t.callerKeys, *t.clock)) return true;
    if (t.port.line) {
      t.port.line->OnWait();
      if (CallerKeyWaiting(t.port, t.callerKeys, *t.clock)) return true;
    }
    if (t.traps.carrierMarked || t.traps.inactivityMarked || HangupSignalled()) return false;
    // A dead line and no sysop keyboard: no key can ever come, so the time-out is certain. It is
    // taken now rather than holding the node until the countdown ends (a caller who hangs up
    // before the carrier trap is active, at the notice or the name prompt).
    if (t.port.carrierLost && t.keyboard.PollFd() < 0 && t.traps.inactivityDeadline &&
        !t.traps.inactivityHandled) {
      t.traps.inactivityMarked = true;
      return false;
    }
    int timeout = -1;
    const int64_t now = t.clock->MonotonicMs();
    if (deadlineMs) {
      int64_t left = *deadlineMs - now;
      if (left <= 0) {
        if (t.traps.inactivityDeadline && !t.traps.inactivityHandled) t.traps.inactivityMarked = true;
        return false;
      }
      timeout = left > 1000000 ? 1000000 : static_cast<int>(left);
    }
    // A lone ESC from either side becomes the Esc key once the rest of a sequence is overdue.
    for (std::optional<int64_t> esc : {t.keyboard.EscapeDeadline(), CallerKeyDeadline(t.callerKeys)}) {
      if (!esc) continue;
      const int64_t left = std::max<int64_t>(0, *esc - now);
      if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    pollfd p[3];
    nfds_t n = 0;
    if (t.keyboard.PollFd() >= 0) p[n++] = {t.keyboard.PollFd(), POLLIN, 0};
    if (PortPollFd(t.port) >= 0) p[n++] = {PortPollFd(t.port), POLLIN, 0};
    if (SignalWakeFd() >= 0) p[n++] = {SignalWakeFd(), POLLIN, 0};
    if (n == 0 && timeout < 0) return false;  // nothing can ever arrive
    int r = ::poll(p, n, timeout);
    if (r < 0 && errno != EINTR) return false;
  }
}

}  // namespace mp

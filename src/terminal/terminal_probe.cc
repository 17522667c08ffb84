// The auto profile's question to the caller's terminal, and its answer.
#include "terminal/terminal_probe.h"

#include <string_view>

#include "port/input_poll.h"
#include "port/signals.h"
#include "screen/cursor_report.h"

namespace mp {

namespace {

// CR, U+00E9 as UTF-8 (both bytes printable in CP437 and Latin-1 alike), the position request.
constexpr std::string_view kProbe = "\r\xc3\xa9\x1b[6n";
constexpr std::string_view kUnprobe = "\r\x1b[K";
constexpr int kUtf8Column = 2;   // column 1 after the CR, and the one character
constexpr size_t kMaxSeen = 32;  // longer than any report

// Reads until a cursor-position report has arrived or the wait is over.
std::optional<CursorReport> AwaitReport(Port& port, Clock& clock) {
  const int64_t deadline = clock.MonotonicMs() + kProbeWaitMs;
  std::string seen;
  for (;;) {
    while (CharsWaiting(port) > 0) {
      seen += ReadChar(port);
      if (seen.size() > kMaxSeen) seen.erase(0, seen.size() - kMaxSeen);
      if (std::optional<CursorReport> r = ReportAtEnd(seen)) return r;
    }
    if (port.CarrierLost() || HangupSignalled()) return std::nullopt;
    const int64_t left = deadline - clock.MonotonicMs();
    if (left <= 0) return std::nullopt;
    port.GetLine()->OnWait();
    if (CharsWaiting(port) > 0) continue;
    const int line = PortPollFd(port);
    if (line < 0 && SignalWakeFd() < 0)
      continue;  // a scripted line: its next wait delivers or moves the clock on
    // The line is read once poll has found anything on it, a hang-up too: a report that came just
    // before the caller's end is still the answer, and the read that meets the end is the loss.
    const std::optional<LineEvents> found = PollInputs(-1, line, left);
    if (found && found->active) MarkLineReadable(port);
  }
}

}  // namespace

TerminalProfile ProfileOfReportedColumn(int column) {
  return column == kUtf8Column ? TerminalProfile::Modern : TerminalProfile::Bbs;
}

std::optional<TerminalProfile> SettleTerminalProfile(Port& port, Clock& clock) {
  if (port.Choice().profile != TerminalProfile::Auto || port.Number() == 0) return std::nullopt;
  SendString(port, kProbe);
  FlushOutput(port);
  const std::optional<CursorReport> report = AwaitReport(port, clock);
  SendString(port, kUnprobe);
  const TerminalProfile found =
      report ? ProfileOfReportedColumn(report->column) : TerminalProfile::Bbs;
  SettleProfile(port, found);
  return found;
}

std::string FoundProfileNote(TerminalProfile found) {
  return found == TerminalProfile::Modern ? "Caller's terminal: modern (UTF-8, asked at the start)"
                                          : "Caller's terminal: bbs (CP437, asked at the start)";
}

}  // namespace mp

// The auto profile's question to the caller's terminal, and its answer.
#include "terminal/terminal_probe.h"

#include <poll.h>

#include <string_view>

#include "screen/cursor_report.h"
#include "port/modern_line.h"
#include "port/port.h"
#include "port/signals.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

// CR, U+00E9 as UTF-8 (both bytes printable in CP437 and Latin-1 alike), the position request.
constexpr std::string_view kProbe = "\r\xc3\xa9\x1b[6n";
constexpr std::string_view kUnprobe = "\r\x1b[K";
constexpr int kUtf8Column = 2;  // column 1 after the CR, and the one character
constexpr size_t kMaxSeen = 32;  // longer than any report

// Reads until a cursor-position report has arrived or the wait is over.
std::optional<CursorReport> AwaitReport(TerminalParts& t) {
  const int64_t deadline = t.clock->MonotonicMs() + kProbeWaitMs;
  std::string seen;
  for (;;) {
    while (CharsWaiting(t.port) > 0) {
      seen += ReadChar(t.port);
      if (seen.size() > kMaxSeen) seen.erase(0, seen.size() - kMaxSeen);
      if (std::optional<CursorReport> r = ReportAtEnd(seen)) return r;
    }
    if (t.port.carrierLost || HangupSignalled()) return std::nullopt;
    const int64_t left = deadline - t.clock->MonotonicMs();
    if (left <= 0) return std::nullopt;
    t.port.line->OnWait();
    if (CharsWaiting(t.port) > 0) continue;
    pollfd p[2];
    nfds_t n = 0;
    const bool line = PortPollFd(t.port) >= 0;
    if (line) p[n++] = {PortPollFd(t.port), POLLIN, 0};
    if (SignalWakeFd() >= 0) p[n++] = {SignalWakeFd(), POLLIN, 0};
    if (n == 0) continue;  // a scripted line: its next wait delivers or moves the clock on
    // The line is read once poll has found it readable (a read that meets its end is the loss).
    if (::poll(p, n, static_cast<int>(left)) > 0 && line && p[0].revents) MarkLineReadable(t.port);
  }
}

}  // namespace

TerminalProfile ProfileOfReportedColumn(int column) {
  return column == kUtf8Column ? TerminalProfile::Modern : TerminalProfile::Bbs;
}

std::optional<TerminalProfile> SettleTerminalProfile(Terminal& terminal) {
  TerminalParts& t = Parts(terminal);
  if (t.port.choice.profile != TerminalProfile::Auto || t.port.number == 0) return std::nullopt;
  SendString(t.port, kProbe);
  FlushOutput(t.port);
  const std::optional<CursorReport> report = AwaitReport(t);
  SendString(t.port, kUnprobe);
  const TerminalProfile found = report ? ProfileOfReportedColumn(report->column) : TerminalProfile::Bbs;
  if (found == TerminalProfile::Modern) t.port.line = MakeModernLine(std::move(t.port.line));
  t.port.choice.profile = found;
  return found;
}

std::string FoundProfileNote(TerminalProfile found) {
  return found == TerminalProfile::Modern ? "Caller's terminal: modern (UTF-8, asked at the start)"
                                          : "Caller's terminal: bbs (CP437, asked at the start)";
}

}  // namespace mp

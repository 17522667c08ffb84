// Which line a port digit opens: the one the options name, or /dev/ttyS0-/dev/ttyS8 for the digits
// 1-9 when none is named; then the telnet and modern terminal layers the options ask for, telnet
// nearest to the descriptor so that the UTF-8 text is what telnet escapes.
#include "terminal/port/line_select.h"

#include <memory>
#include <string>

#include "terminal/port/fd_line.h"
#include "terminal/port/no_line.h"
#include "terminal/port/telnet_line.h"
#include "terminal/port/modern_line.h"

namespace mp {

namespace {

std::unique_ptr<Line> OpenBaseLine(const LineSpec& spec, int portDigit) {
  switch (spec.kind) {
    case LineSpec::Kind::Stdio: return MakeFdLine(0, 1, false);
    case LineSpec::Kind::Fd:
    case LineSpec::Kind::Connect: return MakeFdLine(spec.fd, spec.fd, false);
    case LineSpec::Kind::Device: return spec.fd >= 0 ? AdoptDeviceLine(spec.fd) : OpenDeviceLine(spec.device);
    case LineSpec::Kind::Default: break;
  }
  return OpenDeviceLine("/dev/ttyS" + std::to_string(portDigit - 1));
}

}  // namespace

std::unique_ptr<Line> OpenLineFor(const LineSpec& spec, int portDigit) {
  if (portDigit <= 0) return MakeNoLine();
  std::unique_ptr<Line> line = OpenBaseLine(spec, portDigit);
  if (!line) return nullptr;
  if (spec.telnet) line = MakeTelnetLine(std::move(line));
  if (spec.profile == TerminalProfile::Modern) line = MakeModernLine(std::move(line));
  return line;
}

}  // namespace mp

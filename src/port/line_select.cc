// Which line a port digit opens: the one the options name, or /dev/ttyS0-/dev/ttyS8 for the digits
// 1-9 when none is named; then the telnet (or RLogin) and modern terminal layers the options ask
// for, telnet nearest to the descriptor so that the UTF-8 text is what telnet escapes, and a
// WebSocket's frames under the modern layer, so that its messages carry UTF-8.
#include "port/line_select.h"

#include <memory>
#include <string>

#include "port/fd_line.h"
#include "port/modern_line.h"
#include "port/no_line.h"
#include "port/rlogin_line.h"
#include "port/telnet_line.h"
#include "port/web_socket_line.h"

namespace mp {

namespace {

std::unique_ptr<Line> OpenBaseLine(const LineChoice& choice, int portDigit) {
  switch (choice.kind) {
    case LineChoice::Kind::Stdio: return MakeFdLine(0, 1, false);
    case LineChoice::Kind::Fd:
    case LineChoice::Kind::Connect: return MakeFdLine(choice.fd, choice.fd, false);
    case LineChoice::Kind::Device:
      return choice.fd >= 0 ? AdoptDeviceLine(choice.fd) : OpenDeviceLine(choice.device);
    case LineChoice::Kind::Default: break;
  }
  return OpenDeviceLine("/dev/ttyS" + std::to_string(portDigit - 1));
}

}  // namespace

std::unique_ptr<Line> OpenLineFor(const LineChoice& choice, int portDigit) {
  if (portDigit <= 0) return MakeNoLine();
  std::unique_ptr<Line> line = OpenBaseLine(choice, portDigit);
  if (!line) return nullptr;
  if (choice.telnet) line = MakeTelnetLine(std::move(line));
  if (choice.rlogin) line = MakeRloginLine(std::move(line), choice.arrived);
  if (choice.webSocket) line = MakeWebSocketLine(std::move(line), choice.answer, choice.arrived);
  return WithProfileLayer(std::move(line), choice.profile);
}

std::unique_ptr<Line> WithProfileLayer(std::unique_ptr<Line> line, TerminalProfile profile) {
  if (profile == TerminalProfile::Modern) return MakeModernLine(std::move(line));
  return line;
}

}  // namespace mp

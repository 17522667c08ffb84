// Which line a port digit opens: the one the options name, or /dev/ttyS0-/dev/ttyS8 for the digits
// 1-9 when none is named.
#include <memory>
#include <string>

#include "terminal/port/line.h"

namespace mp {

std::unique_ptr<Line> OpenLineFor(const LineSpec& spec, int portDigit) {
  if (portDigit <= 0) return MakeNoLine();
  switch (spec.kind) {
    case LineSpec::Kind::Stdio: return MakeFdLine(0, 1, false);
    case LineSpec::Kind::Fd: return MakeFdLine(spec.fd, spec.fd, false);
    case LineSpec::Kind::Device: return OpenDeviceLine(spec.device);
    case LineSpec::Kind::Default: break;
  }
  return OpenDeviceLine("/dev/ttyS" + std::to_string(portDigit - 1));
}

}  // namespace mp

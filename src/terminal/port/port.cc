// The serial-port component over whatever line the visit has.
#include "terminal/port/port.h"

#include "terminal/port/line_select.h"
#include "terminal/port/no_line.h"

#include <poll.h>

#include "common/clock.h"
#include "common/hangup.h"
#include "terminal/port/signals.h"

namespace mp {

namespace {

void RaiseEvent(Port& port) {
  port.carrierLost = true;
  if (port.onCarrierLoss) port.onCarrierLoss();
}

void SendControl(Port& port, char c) {
  if (!port.line->Write(std::string_view(&c, 1))) RaiseEvent(port);
}

// While output is held the line is still read, so that an XON behind a full receive buffer is
// seen (and the line does not stay readable for poll): what the buffer cannot take is lost, as a
// full UART buffer loses it.
void PumpWhileHeld(Port& port) {
  PumpInput(port);
  char buf[kReceiveBufferSize];
  while (port.rxCount == kReceiveBufferSize && !port.carrierLost) {
    size_t n = port.line->ReadAvailable(buf, sizeof buf);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == kXoff) port.xoffReceived = true;
      if (buf[i] == kXon) port.xoffReceived = false;
    }
  }
}

// Waits, blocked, while the caller holds XOFF: until XON, a carrier loss, a hang-up signal, or a
// minute without XON (a terminal that never sends XON must not hang the line).
void WaitWhileHeld(Port& port) {
  Clock& clock = port.clock ? *port.clock : SystemClock();
  int64_t start = clock.MonotonicMs();
  while (port.xoffReceived && !port.carrierLost && !HangupSignalled()) {
    int fd = PortPollFd(port);
    if (fd < 0) break;
    int64_t left = port.line->writeTimeoutMs - (clock.MonotonicMs() - start);
    if (left <= 0) {
      port.xoffReceived = false;
      break;
    }
    pollfd p[2] = {{fd, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    ::poll(p, SignalWakeFd() >= 0 ? 2 : 1, static_cast<int>(left));
    PumpWhileHeld(port);
    if (!port.line->CarrierPresent()) RaiseEvent(port);
  }
}

}  // namespace

bool OpenPort(Port& port, int number) {
  if (port.open) ClosePort(port);
  port.rxHead = port.rxCount = 0;
  port.xoffSent = port.xoffReceived = false;
  port.tx.clear();
  port.carrierLost = false;
  port.number = number;
  port.open = true;
  if (number <= 0) {
    port.line = MakeNoLine();
    return true;
  }
  port.line = OpenLineFor(port.spec, number);
  if (!port.line) {
    port.line = MakeNoLine();
    port.number = 0;
    return false;
  }
  WatchLineForHangup(port.line->PollFd());
  return true;
}

void ClosePort(Port& port) {
  if (!port.line) return;
  FlushOutput(port);
  WatchLineForHangup(-1);
  port.line->Close();
  port.line = MakeNoLine();
  port.open = false;
  port.number = 0;
}

void PumpInput(Port& port) {
  if (!port.line || port.carrierLost) return;
  char buf[kReceiveBufferSize];
  for (;;) {
    size_t room = kReceiveBufferSize - port.rxCount;
    if (room == 0) break;
    size_t n = port.line->ReadAvailable(buf, room);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      char c = buf[i];
      if (c == kXoff) {
        port.xoffReceived = true;
      } else if (c == kXon) {
        port.xoffReceived = false;
      } else if (port.rxCount < kReceiveBufferSize) {
        port.rx[(port.rxHead + port.rxCount) % kReceiveBufferSize] = c;
        ++port.rxCount;
      }
    }
    if (port.rxCount > kXoffMark && !port.xoffSent) {
      port.xoffSent = true;
      SendControl(port, kXoff);
    }
  }
}

int PortPollFd(const Port& port) {
  if (!port.line || port.carrierLost) return -1;
  return port.line->PollFd();
}

void FlushInput(Port& port) {
  PumpInput(port);
  port.rxHead = port.rxCount = 0;
  if (port.xoffSent) {
    port.xoffSent = false;
    SendControl(port, kXon);
  }
}

size_t CharsWaiting(Port& port) {
  if (!port.line) return 0;
  PumpInput(port);
  if (port.carrierLost || !port.line->CarrierPresent()) {
    RaiseEvent(port);
    return 0;
  }
  return port.rxCount;
}

char ReadChar(Port& port) {
  if (port.rxCount == 0) return 0;
  char c = port.rx[port.rxHead];
  port.rxHead = (port.rxHead + 1) % kReceiveBufferSize;
  --port.rxCount;
  if (port.xoffSent && port.rxCount < kXonMark) {
    port.xoffSent = false;
    SendControl(port, kXon);
  }
  return c;
}

void SendString(Port& port, std::string_view text) {
  if (!port.line || port.number == 0) return;  // no port: sends do nothing
  if (port.carrierLost) {
    RaiseEvent(port);
    return;
  }
  port.tx.append(text);
  if (port.tx.size() >= kSendChunk) FlushOutput(port);
}

void FlushOutput(Port& port) {
  if (!port.line || port.tx.empty()) return;
  if (port.carrierLost) {
    port.tx.clear();
    RaiseEvent(port);
    return;
  }
  PumpInput(port);
  if (port.xoffReceived) WaitWhileHeld(port);
  if (port.carrierLost) {
    port.tx.clear();
    return;
  }
  bool ok = port.line->Write(port.tx);
  port.tx.clear();
  if (!ok) RaiseEvent(port);
}

void DropDtr(Port& port) {
  if (!port.line) return;
  FlushOutput(port);
  port.line->DropDtr();
}

}  // namespace mp

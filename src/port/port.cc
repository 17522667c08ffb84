// The serial-port component over whatever line the visit has.
#include "port/port.h"

#include "port/line_select.h"
#include "port/no_line.h"

#include "common/clock.h"
#include "port/hangup.h"
#include "port/input_poll.h"
#include "port/signals.h"
#include "port/system_clock.h"

namespace mp {

namespace {

void RaiseEvent(Port& port) {
  port.carrierLost = true;
  if (port.onCarrierLoss) port.onCarrierLoss();
}

// What the line has shown without being asked: a descriptor line that met an end of file, a
// hang-up or a write error has no descriptor to poll any more. A line without a descriptor (a
// test's scripted line) is asked each time.
bool LineEnded(Port& port) {
  return port.pollable ? port.line->PollFd() < 0 : !port.line->CarrierPresent();
}

void SendControl(Port& port, char c) {
  if (!port.line->Write(std::string_view(&c, 1))) RaiseEvent(port);
}

// Reads what the line has; a read that left it empty is remembered, so that it is not read again
// before poll finds it readable.
size_t ReadLine(Port& port, char* buf, size_t cap) {
  const size_t n = port.line->ReadAvailable(buf, cap);
  if (port.pollable && port.line->Drained()) {
    port.lineReadable = false;
    port.drainedSinceSend = true;
  }
  return n;
}

// While output is held the line is still read, so that an XON behind a full receive buffer is
// seen (and the line does not stay readable for poll): what the buffer cannot take is lost, as a
// full UART buffer loses it.
void PumpWhileHeld(Port& port) {
  PumpInput(port);
  char buf[kReceiveBufferSize];
  while (port.rxCount == kReceiveBufferSize && !port.carrierLost && (!port.pollable || port.lineReadable)) {
    size_t n = ReadLine(port, buf, sizeof buf);
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == kXoff) port.xoffReceived = true;
      if (buf[i] == kXon) port.xoffReceived = false;
    }
    if (n == 0) break;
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
    const std::optional<LineEvents> found = PollInputs(-1, fd, left);
    if (found && found->active) MarkLineReadable(port);
    PumpWhileHeld(port);
    if (LineEnded(port) || !port.line->CarrierPresent()) RaiseEvent(port);
  }
}

}  // namespace

bool OpenPort(Port& port, const LineChoice& choice, int number) {
  if (port.open) ClosePort(port);
  port.choice = choice;
  port.rxHead = port.rxCount = 0;
  port.xoffSent = port.xoffReceived = false;
  port.tx.clear();
  port.carrierLost = false;
  port.number = number;
  port.open = true;
  port.pollable = false;
  port.lineReadable = true;  // whatever the line already holds is read once
  port.drainedSinceSend = false;
  if (number <= 0) {
    port.line = MakeNoLine();
    return true;
  }
  port.line = OpenLineFor(choice, number);
  if (!port.line) {
    port.line = MakeNoLine();
    port.number = 0;
    return false;
  }
  port.pollable = port.line->PollFd() >= 0;
  port.hangupWatch = std::make_unique<HangupWatch>(port.line->PollFd());
  HandLockWaiter(port.hangupWatch.get());
  return true;
}

void SettleProfile(Port& port, TerminalProfile found) {
  port.choice.profile = found;
  port.line = WithProfileLayer(std::move(port.line), found);
}

void ClosePort(Port& port) {
  if (!port.line) return;
  FlushOutput(port);
  HandLockWaiter(&NoLineWatch());
  port.hangupWatch.reset();
  port.line->Close();
  port.line = MakeNoLine();
  port.open = false;
  port.number = 0;
}

void PumpInput(Port& port) {
  if (!port.line || port.carrierLost) return;
  if (port.pollable && !port.lineReadable) return;
  char buf[kReceiveBufferSize];
  for (;;) {
    size_t room = kReceiveBufferSize - port.rxCount;
    if (room == 0) break;  // still readable: the line may hold more once ReadChar makes room
    size_t n = ReadLine(port, buf, room);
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
    if (n == 0 || (port.pollable && !port.lineReadable)) break;
  }
}

int PortPollFd(const Port& port) {
  if (!port.line || port.carrierLost) return -1;
  return port.line->PollFd();
}

void MarkLineReadable(Port& port) { port.lineReadable = true; }

void MarkLineHungUp(Port& port) {
  if (port.line && !port.carrierLost) RaiseEvent(port);
}

void TestCarrier(Port& port) {
  if (port.line && !port.carrierLost && !port.line->CarrierPresent()) RaiseEvent(port);
}

void PumpTypeAhead(Port& port) {
  if (!port.drainedSinceSend) port.lineReadable = true;
  PumpInput(port);
}

void FlushInput(Port& port) {
  PumpTypeAhead(port);
  port.rxHead = port.rxCount = 0;
  if (port.xoffSent) {
    port.xoffSent = false;
    SendControl(port, kXon);
  }
}

size_t CharsWaiting(Port& port) {
  if (!port.line) return 0;
  PumpInput(port);
  if (port.carrierLost || LineEnded(port)) {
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
  // An XOFF can only be about output the caller was shown after the line was last found empty.
  PumpTypeAhead(port);
  if (port.xoffReceived) WaitWhileHeld(port);
  if (port.carrierLost) {
    port.tx.clear();
    return;
  }
  bool ok = port.line->Write(port.tx);
  port.tx.clear();
  port.drainedSinceSend = false;
  if (!ok) RaiseEvent(port);
}

void DropDtr(Port& port) {
  if (!port.line) return;
  FlushOutput(port);
  port.line->DropDtr();
}

}  // namespace mp

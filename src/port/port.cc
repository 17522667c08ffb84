// The serial-port component over whatever line the visit has.
#include "port/port.h"

#include "common/clock.h"
#include "port/hangup.h"
#include "port/input_poll.h"
#include "port/line_select.h"
#include "port/no_line.h"
#include "port/signals.h"
#include "port/system_clock.h"

namespace mp {

void Port::RaiseEvent() {
  carrierLost_ = true;
  if (onCarrierLoss) onCarrierLoss();
}

void Port::SendControl(char c) {
  if (!line_->Write(std::string_view(&c, 1))) RaiseEvent();
}

size_t Port::ReadLine(char* buf, size_t cap) {
  const size_t n = line_->ReadAvailable(buf, cap);
  AfterRead();
  return n;
}

// While output is held the line is still read, so that an XON behind a full receive buffer is
// seen (and the line does not stay readable for poll): what the buffer cannot take is lost, as a
// full UART buffer loses it.
void Port::PumpWhileHeld() {
  PumpInput(*this);
  char buf[kReceiveBufferSize];
  while (rxCount_ == kReceiveBufferSize && !carrierLost_ && MayRead()) {
    size_t n = ReadLine(buf, sizeof buf);
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == kXoff) xoffReceived_ = true;
      if (buf[i] == kXon) xoffReceived_ = false;
    }
    if (n == 0) break;
  }
}

// Waits, blocked, while the caller holds XOFF: until XON, a carrier loss, a hang-up signal, or a
// minute without XON (a terminal that never sends XON must not hang the line).
void Port::WaitWhileHeld() {
  Clock& c = clock ? *clock : SystemClock();
  int64_t start = c.MonotonicMs();
  while (xoffReceived_ && !carrierLost_ && !HangupSignalled()) {
    int fd = PortPollFd(*this);
    if (fd < 0) break;
    int64_t left = line_->writeTimeoutMs - (c.MonotonicMs() - start);
    if (left <= 0) {
      xoffReceived_ = false;
      break;
    }
    const std::optional<LineEvents> found = PollInputs(-1, fd, left);
    if (found && found->active) FoundReadable();
    PumpWhileHeld();
    if (LineEnded() || !line_->CarrierPresent()) RaiseEvent();
  }
}

void Port::ResetBuffers() {
  rxHead_ = rxCount_ = 0;
  xoffSent_ = xoffReceived_ = false;
  tx_.clear();
  carrierLost_ = false;
}

void Port::UseLine(std::unique_ptr<Line> line, const LineChoice& choice, int number) {
  ResetBuffers();
  line_ = std::move(line);
  choice_ = choice;
  number_ = number;
  open_ = true;
  StartReadiness(line_ && line_->PollFd() >= 0);
}

void Port::WrapLine(const std::function<std::unique_ptr<Line>(std::unique_ptr<Line>)>& wrap) {
  line_ = wrap(std::move(line_));
}

bool OpenPort(Port& port, const LineChoice& choice, int number) {
  if (port.open_) ClosePort(port);
  port.choice_ = choice;
  port.ResetBuffers();
  port.number_ = number;
  port.open_ = true;
  port.StartReadiness(false);
  if (number <= 0) {
    port.line_ = MakeNoLine();
    return true;
  }
  port.line_ = OpenLineFor(choice, number);
  if (!port.line_) {
    port.line_ = MakeNoLine();
    port.number_ = 0;
    return false;
  }
  port.StartReadiness(port.line_->PollFd() >= 0);
  port.hangupWatch_ = std::make_unique<HangupWatch>(port.line_->PollFd());
  HandLockWaiter(port.hangupWatch_.get());
  return true;
}

void SettleProfile(Port& port, TerminalProfile found) {
  port.choice_.profile = found;
  port.line_ = WithProfileLayer(std::move(port.line_), found);
}

void ClosePort(Port& port) {
  if (!port.line_) return;
  FlushOutput(port);
  HandLockWaiter(&NoLineWatch());
  port.hangupWatch_.reset();
  port.line_->Close();
  port.line_ = MakeNoLine();
  port.open_ = false;
  port.number_ = 0;
}

void PumpInput(Port& port) {
  if (!port.line_ || port.carrierLost_ || !port.MayRead()) return;
  char buf[kReceiveBufferSize];
  for (;;) {
    size_t room = kReceiveBufferSize - port.rxCount_;
    if (room == 0) break;  // still readable: the line may hold more once ReadChar makes room
    size_t n = port.ReadLine(buf, room);
    for (size_t i = 0; i < n; ++i) {
      char c = buf[i];
      if (c == kXoff) {
        port.xoffReceived_ = true;
      } else if (c == kXon) {
        port.xoffReceived_ = false;
      } else if (port.rxCount_ < kReceiveBufferSize) {
        port.rx_[(port.rxHead_ + port.rxCount_) % kReceiveBufferSize] = c;
        ++port.rxCount_;
      }
    }
    if (port.rxCount_ > kXoffMark && !port.xoffSent_) {
      port.xoffSent_ = true;
      port.SendControl(kXoff);
    }
    if (n == 0 || !port.MayRead()) break;
  }
}

int PortPollFd(const Port& port) {
  if (!port.line_ || port.carrierLost_) return -1;
  return port.line_->PollFd();
}

std::optional<int64_t> LineTimerDueMs(const Port& port, int64_t nowMs) {
  if (!port.line_ || port.carrierLost_) return std::nullopt;
  const std::optional<int64_t> due = port.line_->TimerDueInMs();
  if (!due) return std::nullopt;
  return nowMs + *due;
}

void MarkLineReadable(Port& port) { port.FoundReadable(); }

void MarkLineHungUp(Port& port) {
  if (port.line_ && !port.carrierLost_) port.RaiseEvent();
}

void TestCarrier(Port& port) {
  if (port.line_ && !port.carrierLost_ && !port.line_->CarrierPresent()) port.RaiseEvent();
}

void PumpTypeAhead(Port& port) {
  port.WantTypeAhead();
  PumpInput(port);
}

size_t CharsWaiting(Port& port) {
  if (!port.line_) return 0;
  PumpInput(port);
  if (port.carrierLost_ || port.LineEnded()) {
    port.RaiseEvent();
    return 0;
  }
  return port.rxCount_;
}

char ReadChar(Port& port) {
  if (port.rxCount_ == 0) return 0;
  char c = port.rx_[port.rxHead_];
  port.rxHead_ = (port.rxHead_ + 1) % kReceiveBufferSize;
  --port.rxCount_;
  if (port.xoffSent_ && port.rxCount_ < kXonMark) {
    port.xoffSent_ = false;
    port.SendControl(kXon);
  }
  return c;
}

void SendString(Port& port, std::string_view text) {
  if (!port.line_ || port.number_ == 0) return;  // no port: sends do nothing
  if (port.carrierLost_) {
    port.RaiseEvent();
    return;
  }
  port.tx_.append(text);
  if (port.tx_.size() >= kSendChunk) FlushOutput(port);
}

void FlushOutput(Port& port) {
  if (!port.line_ || port.tx_.empty()) return;
  if (port.carrierLost_) {
    port.tx_.clear();
    port.RaiseEvent();
    return;
  }
  // An XOFF can only be about output the caller was shown after the line was last found empty.
  PumpTypeAhead(port);
  if (port.xoffReceived_) port.WaitWhileHeld();
  if (port.carrierLost_) {
    port.tx_.clear();
    return;
  }
  bool ok = port.line_->Write(port.tx_);
  port.tx_.clear();
  port.AfterSend();
  if (!ok) port.RaiseEvent();
}

void AwaitOutputSent(Port& port, int maxMs) {
  if (!port.line_) return;
  FlushOutput(port);
  if (!port.carrierLost_) port.line_->AwaitOutputSent(maxMs);
}

void DropDtr(Port& port) {
  if (!port.line_) return;
  FlushOutput(port);
  port.line_->DropDtr();
}

}  // namespace mp

// The serial-port component: the caller's line with its receive buffer, software XON/XOFF, the
// carrier test and the carrier-loss event. Output is collected and handed to the kernel at every
// input wait, pause and goodbye, and every 4 KB, so a board does not leave as hundreds of writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "port/hangup.h"
#include "port/line.h"
#include "port/line_choice.h"

namespace mp {

constexpr size_t kReceiveBufferSize = 1024;
constexpr size_t kXoffMark = 768;
constexpr size_t kXonMark = 256;
constexpr size_t kSendChunk = 4096;
constexpr char kXon = 17;
constexpr char kXoff = 19;

// The port keeps its own state: the receive ring and the XON/XOFF flow, the output collected, the
// carrier, and the line's readiness. Its operations are the functions below.
class Port {
 public:
  // What the port is: opened (with a port digit, 0 = no port) for which line.
  bool IsOpen() const { return open_; }
  int Number() const { return number_; }
  const LineChoice& Choice() const { return choice_; }
  // The line it reads and writes; never null once opened (MakeNoLine() for port 0).
  Line* GetLine() const { return line_.get(); }
  bool CarrierLost() const { return carrierLost_; }
  // The caller has asked the door to stop sending (XOFF) and not yet to go on.
  bool HeldByCaller() const { return xoffReceived_; }
  // Received bytes not yet read.
  size_t Buffered() const { return rxCount_; }
  // Output collected and not yet handed to the kernel; forgetting it sends nothing.
  const std::string& Collected() const { return tx_; }
  void ForgetCollected() { tx_.clear(); }

  // The line the port is for, before it is opened (or when it could not be).
  void SetChoice(const LineChoice& choice) { choice_ = choice; }
  // Opens the port on a line made elsewhere (a scripted line, a capture), as OpenPort opens one.
  void UseLine(std::unique_ptr<Line> line, const LineChoice& choice, int number);
  // The line taken out of the port, which is left with none.
  std::unique_ptr<Line> TakeLine() { return std::move(line_); }
  // A layer put on top of the line: the same descriptor, so its readiness stays as it is.
  void WrapLine(const std::function<std::unique_ptr<Line>(std::unique_ptr<Line>)>& wrap);

  // Raised whenever the carrier is found missing (the visit's trap decides whether it counts).
  std::function<void()> onCarrierLoss;
  // The terminal's clock, for the wait while the caller holds XOFF.
  Clock* clock = nullptr;

 private:
  friend bool OpenPort(Port& port, const LineChoice& choice, int number);
  friend void SettleProfile(Port& port, TerminalProfile found);
  friend void ClosePort(Port& port);
  friend size_t CharsWaiting(Port& port);
  friend char ReadChar(Port& port);
  friend void SendString(Port& port, std::string_view text);
  friend void FlushOutput(Port& port);
  friend void DropDtr(Port& port);
  friend void AwaitOutputSent(Port& port, int maxMs);
  // Hands the collected output to the line and waits (at most maxMs) until the line has passed it
  // on; nothing is waited for on a line whose carrier is gone.
  void AwaitOutputSent(Port& port, int maxMs);
  friend void PumpInput(Port& port);
  friend void PumpTypeAhead(Port& port);
  friend int PortPollFd(const Port& port);
  friend std::optional<int64_t> LineTimerDueMs(const Port& port, int64_t nowMs);
  friend void MarkLineReadable(Port& port);
  friend void MarkLineHungUp(Port& port);
  friend void TestCarrier(Port& port);

  // Readiness. A line with a descriptor is read only when the input wait's poll found it readable
  // or the last read filled the room it was given; otherwise nothing has arrived that the door was
  // told of, and asking would be a wasted system call. Only these change the three facts below.
  void StartReadiness(bool pollable) {
    pollable_ = pollable;
    lineReadable_ = true;  // whatever the line already holds is read once
    drainedSinceSend_ = false;
  }
  bool MayRead() const { return !pollable_ || lineReadable_; }
  // A read that left the line empty: it is not read again before poll finds it readable.
  void AfterRead() {
    if (pollable_ && line_->Drained()) {
      lineReadable_ = false;
      drainedSinceSend_ = true;
    }
  }
  void FoundReadable() { lineReadable_ = true; }
  void AfterSend() { drainedSinceSend_ = false; }
  // What the caller typed since last shown something is type-ahead too: the line is asked again
  // unless it was found empty since.
  void WantTypeAhead() {
    if (!drainedSinceSend_) lineReadable_ = true;
  }
  // What the line has shown without being asked: a descriptor line that met an end of file, a
  // hang-up or a write error has no descriptor to poll any more. A line without a descriptor (a
  // test's scripted line) is asked each time.
  bool LineEnded() const { return pollable_ ? line_->PollFd() < 0 : !line_->CarrierPresent(); }
  void ResetBuffers();
  void RaiseEvent();
  void SendControl(char c);
  size_t ReadLine(char* buf, size_t cap);
  void PumpWhileHeld();
  void WaitWhileHeld();

  std::unique_ptr<Line> line_;
  LineChoice choice_;  // as settled (the profile once found)
  bool open_ = false;
  int number_ = 0;

  // Receive side: a ring of kReceiveBufferSize bytes.
  char rx_[kReceiveBufferSize] = {};
  size_t rxHead_ = 0, rxCount_ = 0;
  bool xoffSent_ = false;      // we asked the caller to stop
  bool xoffReceived_ = false;  // the caller asked us to stop

  std::string tx_;  // collected output not yet handed to the kernel
  bool carrierLost_ = false;

  bool pollable_ = false;      // the line has a descriptor to poll (a scripted test line has none)
  bool lineReadable_ = false;  // bytes, an end of file or a hang-up may be waiting on the line
  // The line was found empty since output was last handed to the kernel: the caller has been shown
  // nothing since, so nothing there can be type-ahead to discard or an XOFF about the output.
  bool drainedSinceSend_ = false;

  // While the line is open, the lock waits watch it for the caller hanging up.
  std::unique_ptr<HangupWatch> hangupWatch_;
};

// Opens the line the choice names for a nonzero port digit (or /dev/ttyS0-8); port 0 is no port.
// The line's speed, data bits and parity stay as the BBS set them; flow is always XON/XOFF. A line
// that cannot be opened leaves no port (sends do nothing). Returns false when a nonzero port could
// not be opened.
bool OpenPort(Port& port, const LineChoice& choice, int number);
// The profile found by asking the terminal of a line of the auto profile: its layer goes on top.
void SettleProfile(Port& port, TerminalProfile found);
// Flushes what is collected, restores the line and releases it.
void ClosePort(Port& port);
// Takes in what the line is known to hold, then answers the number of buffered bytes; 0, with the
// carrier-loss event raised, when the line has shown its end (an end of file, a hang-up, a read or
// write error, or a scripted line's carrier dropped). No system call unless the line is readable.
size_t CharsWaiting(Port& port);
// The next received byte; 0 when none.
char ReadChar(Port& port);
// Queues bytes for the caller. Carrier gone: raises the event and drops them.
void SendString(Port& port, std::string_view text);
// Hands what is collected to the kernel, waiting (blocked, not spinning) while the caller holds
// XOFF. A write failure marks the carrier as gone and raises the event.
void FlushOutput(Port& port);
// Drops DTR, so a modem hangs up (a socket is shut down).
void DropDtr(Port& port);

// Moves what the line is known to hold into the receive buffer, never waiting; XON/XOFF steer the
// sender and are not kept. Called by CharsWaiting and by the input wait.
void PumpInput(Port& port);
// PumpInput for a flush of type-ahead: the line is also asked when the caller has been shown
// something since it was last found empty (what was typed since then is type-ahead too).
void PumpTypeAhead(Port& port);
// The descriptor an input wait polls for the caller's bytes; -1 when none.
int PortPollFd(const Port& port);
// When (on the monotonic clock, whose time is nowMs) the line has timed work of its own for its
// OnWait; none when it has none.
std::optional<int64_t> LineTimerDueMs(const Port& port, int64_t nowMs);
// The input wait's poll found bytes on the line's descriptor.
void MarkLineReadable(Port& port);
// The input wait's poll found the caller gone (a hang-up, the caller's end of file, an error): the
// carrier-loss event. Bytes still waiting are not taken, as the carrier is tested before the
// receive buffer.
void MarkLineHungUp(Port& port);
// The carrier test of each input wait: DCD on a serial line with modem control, what reads and
// writes have shown on any other. Raises the event when the carrier is gone.
void TestCarrier(Port& port);

}  // namespace mp

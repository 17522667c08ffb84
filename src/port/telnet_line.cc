// The telnet layer, with libtelnet doing the protocol's state machine.
#include "port/telnet_line.h"

#include <libtelnet.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "port/telnet_compress_guard.h"

namespace mp {

namespace {

// What the door agrees to: it echoes, it needs no go-ahead either way, and bytes are 8-bit both
// ways. Every other option the caller offers or asks for is refused by libtelnet.
constexpr telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

constexpr size_t kMaxHeld = 65536;
constexpr size_t kMaxCommandBytes = 16384;  // raw bytes one read takes when they decode to nothing

class TelnetLine : public Line {
 public:
  explicit TelnetLine(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {
    writeTimeoutMs = inner_->writeTimeoutMs;
    telnet_ = telnet_init(kOptions, &TelnetLine::OnEvent, 0, this);
    if (!telnet_) {
      failed_ = true;
      return;
    }
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    SendPending();
  }
  ~TelnetLine() override {
    if (telnet_) telnet_free(telnet_);
  }

  int PollFd() const override { return failed_ ? -1 : inner_->PollFd(); }

  // Decoded bytes are never more than raw ones (the stream is never inflated), so at most cap raw
  // bytes are read. A read that held only protocol commands is followed by another, unless it
  // drained the line or kMaxCommandBytes of commands have been read: a caller who sends nothing
  // but commands (IAC NOP without end) gets nothing decoded, and the door's deadlines, time-outs
  // and hang-up checks run between reads as they do for any other caller.
  size_t ReadAvailable(char* buf, size_t cap) override {
    if (failed_ || cap == 0) return 0;
    out_ = buf;
    cap_ = cap;
    outCount_ = std::min(held_.size(), cap);
    held_.copy(buf, outCount_);
    held_.erase(0, outCount_);
    size_t rawRead = 0;
    while (outCount_ == 0 && !failed_ && rawRead < kMaxCommandBytes) {
      std::string raw(cap, '\0');
      size_t n = inner_->ReadAvailable(raw.data(), std::min(cap, kMaxCommandBytes - rawRead));
      if (n == 0) break;
      rawRead += n;
      DisarmCompression(guard_, raw.data(), n);
      telnet_recv(telnet_, raw.data(), n);
      SendPending();
      if (inner_->Drained()) break;
    }
    out_ = nullptr;
    return failed_ ? 0 : outCount_;
  }

  bool Write(std::string_view bytes) override {
    if (failed_) return false;
    telnet_send(telnet_, bytes.data(), bytes.size());
    return SendPending();
  }

  bool Drained() const override { return held_.empty() && inner_->Drained(); }
  bool CarrierPresent() override { return !failed_ && inner_->CarrierPresent(); }
  void DropDtr() override { inner_->DropDtr(); }
  void AwaitOutputSent(int maxMs) override { inner_->AwaitOutputSent(maxMs); }
  void Close() override { inner_->Close(); }
  void OnWait() override { inner_->OnWait(); }
  std::optional<int64_t> TimerDueInMs() const override { return inner_->TimerDueInMs(); }
  long WriteCalls() const override { return inner_->WriteCalls(); }

 private:
  static void OnEvent(telnet_t*, telnet_event_t* ev, void* self) {
    static_cast<TelnetLine*>(self)->Handle(*ev);
  }

  void Handle(const telnet_event_t& ev) {
    switch (ev.type) {
      case TELNET_EV_DATA: TakeData(std::string_view(ev.data.buffer, ev.data.size)); break;
      case TELNET_EV_SEND: pending_.append(ev.data.buffer, ev.data.size); break;
      case TELNET_EV_ERROR: failed_ = true; break;  // a stream that can no longer be decoded
      default: break;  // commands, negotiations and subnegotiations carry nothing for the door
    }
  }

  // The caller's end of line, whichever form it takes, is the one CR the line editor waits for.
  void TakeData(std::string_view data) {
    for (char c : data) {
      if (afterCr_ && (c == '\n' || c == '\0')) {
        afterCr_ = false;
        continue;
      }
      afterCr_ = c == '\r';
      if (out_ && outCount_ < cap_) {
        out_[outCount_++] = c;
      } else if (held_.size() < kMaxHeld) {
        held_ += c;  // beyond that the bytes are lost, as a full receive buffer loses them
      }
    }
  }

  bool SendPending() {
    if (pending_.empty()) return true;
    inner_->writeTimeoutMs = writeTimeoutMs;
    bool ok = inner_->Write(pending_);
    pending_.clear();
    return ok;
  }

  std::unique_ptr<Line> inner_;
  telnet_t* telnet_ = nullptr;
  std::string pending_;  // protocol bytes and escaped output on their way to the inner line
  char* out_ = nullptr;  // the reader's buffer while a read is decoded
  size_t cap_ = 0, outCount_ = 0;
  std::string held_;  // decoded bytes that did not fit the reader's buffer
  bool afterCr_ = false;
  bool failed_ = false;
  CompressGuard guard_;  // the caller's stream is never inflated
};

}  // namespace

std::unique_ptr<Line> MakeTelnetLine(std::unique_ptr<Line> inner) {
  return std::make_unique<TelnetLine>(std::move(inner));
}

}  // namespace mp

// The WebSocket layer (RFC 6455): frames read a byte at a time through a small state machine, so
// that a header, a mask or a payload may be cut anywhere across reads.
#include "port/web_socket_line.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "port/system_clock.h"
#include "port/web_socket_frames.h"

namespace mp {

namespace {

constexpr size_t kRawPerRead = 65536;  // raw bytes one read takes when they decode to no key

enum Opcode : unsigned char {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
  kPong = 0xa,
};

enum CloseCode : unsigned {
  kNormal = 1000,
  kProtocolError = 1002,
  kPolicyViolation = 1008,
  kTooBig = 1009,
};

// A server's frame: never masked, its length in the shortest form.
std::string Frame(unsigned char opcode, std::string_view payload) {
  std::string f;
  f.reserve(payload.size() + 10);
  f += static_cast<char>(0x80 | opcode);
  const uint64_t n = payload.size();
  if (n < 126) {
    f += static_cast<char>(n);
  } else if (n <= 0xffff) {
    f += static_cast<char>(126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n & 0xff);
  } else {
    f += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((n >> shift) & 0xff);
  }
  f += payload;
  return f;
}

std::string CloseFrame(unsigned code) {
  const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
  return Frame(kClose, std::string_view(payload, 2));
}

class WebSocketLine : public Line {
 public:
  WebSocketLine(std::unique_ptr<Line> inner, std::string_view answer, std::string arrived)
      : inner_(std::move(inner)), heardMs_(Now()) {
    writeTimeoutMs = inner_->writeTimeoutMs;
    if (!inner_->Write(answer)) {
      gone_ = true;
      return;
    }
    TakeRaw(arrived.data(), arrived.size());
  }

  int PollFd() const override { return gone_ ? -1 : inner_->PollFd(); }

  size_t ReadAvailable(char* buf, size_t cap) override {
    std::array<char, 4096> raw;
    for (size_t rawRead = 0; !gone_ && held_.size() < cap && rawRead < kRawPerRead;) {
      const size_t n = inner_->ReadAvailable(raw.data(), raw.size());
      if (n == 0) break;
      rawRead += n;
      TakeRaw(raw.data(), n);
      if (inner_->Drained()) break;
    }
    const size_t out = std::min(held_.size(), cap);
    held_.copy(buf, out);
    held_.erase(0, out);
    return out;
  }

  bool Drained() const override { return held_.empty() && (gone_ || inner_->Drained()); }

  bool Write(std::string_view bytes) override {
    if (gone_ || closeSent_) return false;
    inner_->writeTimeoutMs = writeTimeoutMs;
    if (inner_->Write(Frame(kBinary, bytes))) return true;
    gone_ = true;
    return false;
  }

  bool CarrierPresent() override { return !gone_ && inner_->CarrierPresent(); }

  // The door hangs up: the browser is told so, as by a normal end.
  void DropDtr() override {
    SendClose(kNormal);
    inner_->DropDtr();
  }

  void AwaitOutputSent(int maxMs) override {
    if (!gone_) inner_->AwaitOutputSent(maxMs);
  }

  // The visit's end: a normal close, then the browser's answer (or its end) awaited a while, so
  // that its side sees a clean close rather than a reset.
  void Close() override {
    if (!gone_ && inner_->CarrierPresent()) {
      SendClose(kNormal);
      const int64_t deadline = Now() + kWebSocketCloseWaitMs;
      std::array<char, 4096> raw;
      while (!closeHeard_ && inner_->CarrierPresent()) {
        const int64_t left = deadline - Now();
        if (left <= 0) break;
        const size_t n = inner_->ReadAvailable(raw.data(), raw.size());
        if (n > 0) {
          TakeRaw(raw.data(), n);
          continue;
        }
        pollfd p{inner_->PollFd(), POLLIN | POLLRDHUP, 0};
        if (p.fd < 0 || ::poll(&p, 1, static_cast<int>(left)) < 0) break;
      }
    }
    inner_->Close();
  }

  // A silent caller is pinged at half the silence and given up at the whole of it.
  void OnWait() override {
    inner_->OnWait();
    if (gone_) return;
    const int64_t silent = Now() - heardMs_;
    if (silent >= kWebSocketSilenceMs) {
      gone_ = true;
      inner_->DropDtr();
    } else if (silent >= kWebSocketSilenceMs / 2 && !pingSent_) {
      pingSent_ = true;
      if (!inner_->Write(Frame(kPing, ""))) gone_ = true;
    }
  }

  std::optional<int64_t> TimerDueInMs() const override {
    if (gone_) return std::nullopt;
    const int64_t silent = Now() - heardMs_;
    const int64_t due = pingSent_ ? kWebSocketSilenceMs : kWebSocketSilenceMs / 2;
    return std::max<int64_t>(0, due - silent);
  }

  long WriteCalls() const override { return inner_->WriteCalls(); }

 private:
  static int64_t Now() { return SystemClock().MonotonicMs(); }

  void TakeRaw(const char* bytes, size_t n) {
    if (n == 0 || gone_) return;
    heardMs_ = Now();
    pingSent_ = false;
    if (!counter_.Feed(reinterpret_cast<const unsigned char*>(bytes), n, heardMs_))
      return Fail(kPolicyViolation);
    for (size_t i = 0; i < n && !gone_;) i += TakeSome(bytes + i, n - i);
  }

  // Takes the next bytes of a header or a payload; returns how many were used.
  size_t TakeSome(const char* bytes, size_t n) {
    if (payloadLeft_ == 0) {
      header_[headerHave_++] = static_cast<unsigned char>(bytes[0]);
      if (headerHave_ == HeaderSize()) StartFrame();
      return 1;
    }
    const size_t take = static_cast<size_t>(std::min<uint64_t>(payloadLeft_, n));
    std::string& into = control_ ? controlPayload_ : held_;
    for (size_t i = 0; i < take; ++i) into += static_cast<char>(bytes[i] ^ mask_[maskAt_++ & 3]);
    payloadLeft_ -= take;
    if (payloadLeft_ == 0) EndFrame();
    return take;
  }

  // The header's size, once its first two bytes tell it (2 until then).
  size_t HeaderSize() const {
    if (headerHave_ < 2) return 2;
    const unsigned length = header_[1] & 0x7f;
    return 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + ((header_[1] & 0x80) ? 4 : 0);
  }

  void StartFrame() {
    headerHave_ = 0;
    const unsigned char first = header_[0];
    opcode_ = first & 0x0f;
    fin_ = (first & 0x80) != 0;
    control_ = (opcode_ & 0x08) != 0;
    const bool masked = (header_[1] & 0x80) != 0;
    uint64_t length = header_[1] & 0x7f;
    size_t at = 2;
    if (length == 126) {
      length = (uint64_t{header_[2]} << 8) | header_[3];
      at = 4;
    } else if (length == 127) {
      length = 0;
      for (size_t i = 2; i < 10; ++i) length = (length << 8) | header_[i];
      at = 10;
    }
    // A browser masks every frame, sets no reserved bit and sends only the known kinds; a control
    // frame is whole and short, a continuation continues a message and a new message waits for
    // the last one's end.
    const bool known = opcode_ <= kBinary || (opcode_ >= kClose && opcode_ <= kPong);
    if (!masked || (first & 0x70) != 0 || !known) return Fail(kProtocolError);
    if (control_ && (!fin_ || length > 125)) return Fail(kProtocolError);
    if (!control_ && (opcode_ == kContinuation) != inMessage_) return Fail(kProtocolError);
    if (!control_ && length > kMaxWebSocketMessage - messageBytes_) return Fail(kTooBig);
    std::copy(header_.begin() + static_cast<std::ptrdiff_t>(at),
              header_.begin() + static_cast<std::ptrdiff_t>(at) + 4, mask_.begin());
    maskAt_ = 0;
    payloadLeft_ = length;
    if (!control_) messageBytes_ += static_cast<size_t>(length);
    controlPayload_.clear();
    if (length == 0) EndFrame();
  }

  void EndFrame() {
    if (!control_) {
      inMessage_ = !fin_;
      if (fin_) messageBytes_ = 0;
      return;
    }
    if (opcode_ == kPing) {
      if (!closeSent_ && !inner_->Write(Frame(kPong, controlPayload_))) gone_ = true;
    } else if (opcode_ == kClose) {
      closeHeard_ = true;
      if (controlPayload_.size() == 1) return Fail(kProtocolError);
      // The browser's close is echoed, its code with it, and the caller is gone.
      if (!closeSent_) {
        closeSent_ = true;
        inner_->Write(Frame(kClose, controlPayload_.substr(0, 2)));
      }
      gone_ = true;
    }
  }

  void SendClose(unsigned code) {
    if (closeSent_ || gone_) return;
    closeSent_ = true;
    if (!inner_->Write(CloseFrame(code))) gone_ = true;
  }

  // A browser at fault hears why, and is gone.
  void Fail(unsigned code) {
    SendClose(code);
    gone_ = true;
    inner_->DropDtr();
  }

  std::unique_ptr<Line> inner_;
  FrameCounter counter_;
  std::array<unsigned char, 14> header_{};
  size_t headerHave_ = 0;
  unsigned char opcode_ = 0;
  bool fin_ = false;
  bool control_ = false;
  std::array<unsigned char, 4> mask_{};
  size_t maskAt_ = 0;
  uint64_t payloadLeft_ = 0;
  bool inMessage_ = false;   // a data message's first frame came, its last not yet
  size_t messageBytes_ = 0;  // of the message under way
  std::string controlPayload_;
  std::string held_;  // the caller's keys, decoded and not yet read
  int64_t heardMs_;
  bool pingSent_ = false;
  bool closeSent_ = false;
  bool closeHeard_ = false;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<Line> MakeWebSocketLine(std::unique_ptr<Line> inner, std::string_view answer,
                                        std::string arrived) {
  return std::make_unique<WebSocketLine>(std::move(inner), answer, std::move(arrived));
}

}  // namespace mp

// The RLogin layer: one byte at a time through a small state machine, so that a window-size
// message or a CR and what follows it may be cut across reads.
#include "port/rlogin_line.h"

#include <algorithm>
#include <string_view>

namespace mp {

namespace {

constexpr std::string_view kWindowMagic = "\xff\xffss";
constexpr size_t kWindowSizeBytes = 8;  // rows, columns, x pixels, y pixels
constexpr size_t kMaxHeld = 65536;

class RloginLine : public Line {
 public:
  RloginLine(std::unique_ptr<Line> inner, std::string arrived) : inner_(std::move(inner)) {
    writeTimeoutMs = inner_->writeTimeoutMs;
    Take(arrived);
  }

  int PollFd() const override { return inner_->PollFd(); }

  // What a read gives never outgrows what came in, so at most cap raw bytes are read.
  size_t ReadAvailable(char* buf, size_t cap) override {
    while (held_.size() < cap) {
      std::string raw(cap, '\0');
      const size_t n = inner_->ReadAvailable(raw.data(), cap);
      if (n == 0) break;
      Take(std::string_view(raw).substr(0, n));
      if (inner_->Drained()) break;
    }
    const size_t out = std::min(held_.size(), cap);
    held_.copy(buf, out);
    held_.erase(0, out);
    return out;
  }

  bool Drained() const override { return held_.empty() && inner_->Drained(); }
  bool Write(std::string_view bytes) override {
    inner_->writeTimeoutMs = writeTimeoutMs;
    return inner_->Write(bytes);
  }
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void DropDtr() override { inner_->DropDtr(); }
  void AwaitOutputSent(int maxMs) override { inner_->AwaitOutputSent(maxMs); }
  void Close() override { inner_->Close(); }
  void OnWait() override { inner_->OnWait(); }
  std::optional<int64_t> TimerDueInMs() const override { return inner_->TimerDueInMs(); }
  long WriteCalls() const override { return inner_->WriteCalls(); }

 private:
  void Take(std::string_view bytes) {
    for (char c : bytes) TakeByte(c);
  }

  void TakeByte(char c) {
    if (windowLeft_ > 0) {  // the sizes of a window-size message: not the caller's keys
      --windowLeft_;
      return;
    }
    if (c == kWindowMagic[magic_]) {
      if (++magic_ == kWindowMagic.size()) {
        magic_ = 0;
        windowLeft_ = kWindowSizeBytes;
      }
      return;
    }
    // A start of the magic that did not go on is the caller's bytes after all.
    const size_t matched = magic_;
    magic_ = 0;
    if (matched == 2 && c == kWindowMagic[0]) {  // three 0xFF: the last two may still begin one
      Keep(c);
      magic_ = 2;
      return;
    }
    for (size_t i = 0; i < matched; ++i) Keep(kWindowMagic[i]);
    if (c == kWindowMagic[0]) {
      magic_ = 1;
      return;
    }
    Keep(c);
  }

  void Keep(char c) {
    if (afterCr_ && (c == '\0' || c == '\n')) {
      afterCr_ = false;
      return;
    }
    afterCr_ = c == '\r';
    if (held_.size() < kMaxHeld)
      held_ += c;  // beyond that lost, as a full receive buffer loses them
  }

  std::unique_ptr<Line> inner_;
  std::string held_;       // the caller's bytes, filtered, not yet read by the door
  size_t magic_ = 0;       // bytes of the window-size magic at the end of what came so far
  size_t windowLeft_ = 0;  // size bytes of a window-size message still to come
  bool afterCr_ = false;
};

}  // namespace

std::unique_ptr<Line> MakeRloginLine(std::unique_ptr<Line> inner, std::string arrived) {
  return std::make_unique<RloginLine>(std::move(inner), std::move(arrived));
}

}  // namespace mp

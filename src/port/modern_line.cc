// The modern terminal layer: a translation each way, the screen erase followed by a home.
#include "port/modern_line.h"

#include <string>
#include <string_view>

#include "screen/cp437.h"

namespace mp {

namespace {

constexpr std::string_view kErase = "\x1b[2J";
constexpr std::string_view kHome = "\x1b[H";
constexpr char kDel = 0x7f;
constexpr char kBs = 0x08;

class ModernLine : public Line {
 public:
  explicit ModernLine(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {
    writeTimeoutMs = inner_->writeTimeoutMs;
  }

  int PollFd() const override { return inner_->PollFd(); }
  size_t ReadAvailable(char* buf, size_t cap) override {
    const size_t n = inner_->ReadAvailable(buf, cap);
    for (size_t i = 0; i < n; ++i)
      if (buf[i] == kDel) buf[i] = kBs;
    return n;
  }
  bool Drained() const override { return inner_->Drained(); }
  bool Write(std::string_view bytes) override {
    inner_->writeTimeoutMs = writeTimeoutMs;
    return inner_->Write(Cp437TextToUtf8(WithHomes(bytes)));
  }
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void DropDtr() override { inner_->DropDtr(); }
  void AwaitOutputSent(int maxMs) override { inner_->AwaitOutputSent(maxMs); }
  void Close() override { inner_->Close(); }
  void OnWait() override { inner_->OnWait(); }
  long WriteCalls() const override { return inner_->WriteCalls(); }

 private:
  // The bytes with ESC[H after every ESC[2J, also one whose bytes came in two writes.
  std::string WithHomes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + kHome.size());
    for (char c : bytes) {
      out += c;
      if (c == kErase[matched_]) {
        if (++matched_ == kErase.size()) {
          out.append(kHome);
          matched_ = 0;
        }
      } else {
        matched_ = c == kErase[0] ? 1 : 0;
      }
    }
    return out;
  }

  std::unique_ptr<Line> inner_;
  size_t matched_ = 0;  // bytes of ESC[2J at the end of what was written so far
};

}  // namespace

std::unique_ptr<Line> MakeModernLine(std::unique_ptr<Line> inner) {
  return std::make_unique<ModernLine>(std::move(inner));
}

}  // namespace mp

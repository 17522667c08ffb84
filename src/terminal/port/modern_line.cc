// The modern-terminal layer: UTF-8 and a home after each clear on the way out, DEL as BS on the
// way in. A clear split across writes is still found: the layer remembers how much of it the last
// write ended with.
#include "terminal/port/modern_line.h"

#include <string>
#include <string_view>

#include "screen/cp437.h"

namespace mp {

namespace {

constexpr std::string_view kClear = "\x1b[2J";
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
    size_t n = inner_->ReadAvailable(buf, cap);
    for (size_t i = 0; i < n; ++i)
      if (buf[i] == kDel) buf[i] = kBs;
    return n;
  }

  bool Write(std::string_view bytes) override {
    std::string out;
    out.reserve(bytes.size() + kHome.size());
    for (char c : bytes) {
      out += c;
      matched_ = c == kClear[matched_] ? matched_ + 1 : (c == kClear[0] ? 1 : 0);
      if (matched_ == kClear.size()) {
        out += kHome;
        matched_ = 0;
      }
    }
    inner_->writeTimeoutMs = writeTimeoutMs;
    return inner_->Write(Cp437TextToUtf8(out));
  }

  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void DropDtr() override { inner_->DropDtr(); }
  void Close() override { inner_->Close(); }
  void OnWait() override { inner_->OnWait(); }
  long WriteCalls() const override { return inner_->WriteCalls(); }

 private:
  std::unique_ptr<Line> inner_;
  size_t matched_ = 0;  // how much of kClear the output so far ends with
};

}  // namespace

std::unique_ptr<Line> MakeModernLine(std::unique_ptr<Line> inner) {
  return std::make_unique<ModernLine>(std::move(inner));
}

}  // namespace mp

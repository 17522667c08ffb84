// The UTF-8 layer: a translation on the way out, nothing on the way in.
#include "terminal/port/utf8_line.h"

#include <cstdint>

#include "screen/cp437.h"

namespace mp {

namespace {

// Converts outgoing CP437 text to UTF-8 and forwards the rest to the line it owns, so polling,
// reads, carrier and DTR are the inner line's own. The write timeout is the one setting held in
// both objects.
class Utf8Line : public Line {
 public:
  explicit Utf8Line(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {
    writeTimeoutMs = inner_->writeTimeoutMs;
  }

  int PollFd() const override { return inner_->PollFd(); }
  size_t ReadAvailable(char* buf, size_t cap) override { return inner_->ReadAvailable(buf, cap); }
  bool Write(std::string_view bytes) override {
    // The timeout may be changed on this wrapper at any time, so it is handed down before each
    // write; otherwise a shortened one would not reach the inner line.
    inner_->writeTimeoutMs = writeTimeoutMs;
    return inner_->Write(Cp437TextToUtf8(bytes));
  }
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void DropDtr() override { inner_->DropDtr(); }
  void Close() override { inner_->Close(); }
  void OnWait() override { inner_->OnWait(); }
  long WriteCalls() const override { return inner_->WriteCalls(); }

 private:
  std::unique_ptr<Line> inner_;
};

}  // namespace

std::unique_ptr<Line> MakeUtf8Line(std::unique_ptr<Line> inner) {
  return std::make_unique<Utf8Line>(std::move(inner));
}

}  // namespace mp

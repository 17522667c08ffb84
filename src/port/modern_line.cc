// The modern terminal layer: a translation each way, the screen erase followed by a home, and
// every attribute reset followed by the PC's grey on black.
#include "port/modern_line.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/cp437.h"

namespace mp {

namespace {

constexpr std::string_view kErase = "\x1b[2J";
constexpr std::string_view kHome = "\x1b[H";
constexpr char kDel = 0x7f;
constexpr char kEsc = 0x1b;
constexpr std::string_view kPcDefaults = "0;37;40";  // reset, then the PC's grey on black
constexpr size_t kMaxSgr = 32;  // longer than any attribute list the door sends
constexpr char kBs = 0x08;

class ModernLine : public Line {
 public:
  explicit ModernLine(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {
    writeTimeoutMs = inner_->writeTimeoutMs;
  }

  int PollFd() const override { return inner_->PollFd(); }
  // The caller's UTF-8 in as CP437: a character code page 437 has becomes its byte, any other is
  // dropped, and so is a sequence that is invalid or cut short (a cut one is completed by the next
  // read). DEL is BS. The text only shrinks, so it is decoded in place.
  size_t ReadAvailable(char* buf, size_t cap) override {
    const size_t n = inner_->ReadAvailable(buf, cap);
    size_t out = 0;
    for (size_t i = 0; i < n; ++i) {
      const auto b = static_cast<uint8_t>(buf[i]);
      if (b < 0x80) {
        pendingLength_ = 0;  // a sequence cut by an ASCII byte is dropped
        buf[out++] = b == kDel ? kBs : static_cast<char>(b);
        continue;
      }
      if (pendingLength_ == 0) {
        pendingLength_ = b >= 0xf0 && b < 0xf8 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 && b < 0xe0 ? 2 : 0;
        if (pendingLength_ == 0 || b >= 0xf8) {
          pendingLength_ = 0;  // a stray continuation byte, or no lead byte at all
          continue;
        }
        pendingSeen_ = 1;
        pendingCp_ = b & (0x7f >> pendingLength_);
        continue;
      }
      if ((b & 0xc0) != 0x80) {  // not a continuation: the sequence was cut; this byte starts anew
        pendingLength_ = 0;
        --i;
        continue;
      }
      pendingCp_ = (pendingCp_ << 6) | (b & 0x3f);
      if (++pendingSeen_ < pendingLength_) continue;
      pendingLength_ = 0;
      if (std::optional<uint8_t> c = Cp437FromCodepoint(pendingCp_); c && *c >= 0x80)
        buf[out++] = static_cast<char>(*c);
    }
    return out;
  }
  bool Drained() const override { return inner_->Drained(); }
  bool Write(std::string_view bytes) override {
    inner_->writeTimeoutMs = writeTimeoutMs;
    return inner_->Write(Cp437TextToUtf8(WithHomes(WithPcDefaults(bytes))));
  }
  bool CarrierPresent() override { return inner_->CarrierPresent(); }
  void DropDtr() override { inner_->DropDtr(); }
  void AwaitOutputSent(int maxMs) override { inner_->AwaitOutputSent(maxMs); }
  void Close() override { inner_->Close(); }
  void OnWait() override { inner_->OnWait(); }
  std::optional<int64_t> TimerDueInMs() const override { return inner_->TimerDueInMs(); }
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

  // The bytes with every attribute reset naming the PC's grey on black: "ESC[0m" (or "ESC[m", or
  // a 0 among other attributes) becomes "ESC[0;37;40m", so a terminal whose own default colours
  // are light draws what a dark one does. A sequence cut at the end of a write waits for the next.
  std::string WithPcDefaults(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 16);
    for (char c : bytes) {
      if (sgr_.empty()) {
        if (c == kEsc)
          sgr_ += c;
        else
          out += c;
        continue;
      }
      if (c == kEsc) {  // the sequence held was none to rewrite; another starts
        Release(out);
        sgr_ += c;
        continue;
      }
      sgr_ += c;
      if (sgr_.size() == 2) {
        if (c != '[') Release(out);
      } else if (c == 'm') {
        out += RewriteSgr(sgr_);
        sgr_.clear();
      } else if (!((c >= '0' && c <= '9') || c == ';') || sgr_.size() > kMaxSgr) {
        Release(out);  // another sequence, or no attribute list: as it is
      }
    }
    return out;
  }

  void Release(std::string& out) {
    out += sgr_;
    sgr_.clear();
  }

  // "ESC[" + parameters + "m" with each reset (an empty or 0 parameter) followed by 37;40.
  static std::string RewriteSgr(std::string_view sgr) {
    std::string_view params = sgr.substr(2, sgr.size() - 3);
    std::string out = "\x1b[";
    size_t start = 0;
    for (;;) {
      const size_t end = params.find(';', start);
      const std::string_view p =
          params.substr(start, end == std::string_view::npos ? end : end - start);
      if (start > 0) out += ';';
      out += p.empty() || p.find_first_not_of('0') == std::string_view::npos
                 ? std::string_view(kPcDefaults)
                 : p;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    return out + "m";
  }

  std::unique_ptr<Line> inner_;
  size_t matched_ = 0;  // bytes of ESC[2J at the end of what was written so far
  std::string sgr_;     // the start of an attribute sequence not yet complete
  // A UTF-8 sequence of the caller's not yet complete: its length, the bytes seen, the bits so far.
  int pendingLength_ = 0, pendingSeen_ = 0;
  char32_t pendingCp_ = 0;
};

}  // namespace

std::unique_ptr<Line> MakeModernLine(std::unique_ptr<Line> inner) {
  return std::make_unique<ModernLine>(std::move(inner));
}

}  // namespace mp

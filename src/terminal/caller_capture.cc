// The string line under a capturing terminal.
#include "terminal/caller_capture.h"

#include <memory>

#include "port/line.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

// Stands in for the caller's line: output is appended to a string, no input ever arrives and the
// carrier always reads as present. CaptureCallerBytes puts it under the terminal's port.
class StringLine : public Line {
 public:
  explicit StringLine(std::string& out) : out_(out) {}
  // There is no descriptor to poll, hence -1.
  int PollFd() const override { return -1; }
  size_t ReadAvailable(char*, size_t) override { return 0; }
  bool Write(std::string_view bytes) override {
    out_.append(bytes);
    return true;
  }
  bool CarrierPresent() override { return true; }
  void DropDtr() override {}
  void Close() override {}

 private:
  std::string& out_;
};

}  // namespace

void CaptureCallerBytes(Terminal& t, std::string& sink) {
  Port& port = Parts(t).port;
  port.UseLine(std::make_unique<StringLine>(sink), port.Choice(), 1);
}

}  // namespace mp

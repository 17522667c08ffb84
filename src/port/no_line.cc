// The line of a visit without a port: sends go nowhere and nothing is ever received.
#include "port/no_line.h"

namespace mp {

namespace {

class NoLine : public Line {
 public:
  int PollFd() const override { return -1; }
  size_t ReadAvailable(char*, size_t) override { return 0; }
  bool Write(std::string_view) override { return true; }
  bool CarrierPresent() override { return true; }
  void DropDtr() override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<Line> MakeNoLine() { return std::make_unique<NoLine>(); }

}  // namespace mp

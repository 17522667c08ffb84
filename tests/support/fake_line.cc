// The fake line of the unit tests.
#include "support/fake_line.h"

#include <cstring>

namespace mp::test {

size_t FakeLine::ReadAvailable(char* buf, size_t cap) {
  if (incoming.empty()) return 0;
  std::string& front = incoming.front();
  size_t n = front.size() < cap ? front.size() : cap;
  std::memcpy(buf, front.data(), n);
  front.erase(0, n);
  if (front.empty()) incoming.pop_front();
  return n;
}

bool FakeLine::Write(std::string_view bytes) {
  if (!carrier) return false;
  ++writes;
  sent.append(bytes);
  return true;
}

FakeTerminal::FakeTerminal() {
  auto l = std::make_unique<FakeLine>();
  line = l.get();
  term.clock = &clock;
  term.port.line = std::move(l);
  term.port.open = true;
  term.port.number = 1;
  term.port.onCarrierLoss = [this] { RaiseCarrierLoss(term); };
}

std::string FakeTerminal::Sent() { return line->sent + term.port.tx; }

void FakeTerminal::ClearSent() {
  line->sent.clear();
  term.port.tx.clear();
}

}  // namespace mp::test

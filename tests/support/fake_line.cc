// The fake line of the unit tests.
#include "support/fake_line.h"

#include <cstring>

#include "console/console.h"

namespace mp::test {

// Takes bytes from the front of ready and keeps what cap leaves over for the next call. Only
// OnWait moves scripted entries into ready, so before the first wait this returns 0.
size_t FakeLine::ReadAvailable(char* buf, size_t cap) {
  size_t n = ready.size() < cap ? ready.size() : cap;
  std::memcpy(buf, ready.data(), n);
  ready.erase(0, n);
  return n;
}

bool FakeLine::Write(std::string_view bytes) {
  if (!carrier) return false;
  ++writes;
  sent.append(bytes);
  return true;
}

void FakeLine::OnWait() {
  if (!incoming.empty()) {
    ready += incoming.front();
    incoming.pop_front();
    return;
  }
  if (hangUpWhenScriptEnds) {
    carrier = false;
    return;
  }
  // Adds 86,400,000 ms, one day, and does so again at each further wait.
  if (clock) clock->monotonicMs += 1000LL * 3600 * 24;  // nothing more will come: time runs out
}

const TrapPolicy& EveryTrapCounts() {
  struct All : TrapPolicy {
    bool Counts(TrapCause) const override { return true; }
  };
  static const All all;
  return all;
}

FakeTerminal::FakeTerminal() {
  InstallConsole(term);  // as the door's own terminal has it
  auto l = std::make_unique<FakeLine>();
  // The raw pointer is taken before the move into UseLine below, which leaves l null.
  line = l.get();
  line->clock = &clock;
  SetClock(term, clock);
  Parts(term).port.UseLine(std::move(l), {}, 1);
  // The lambda holds this, so the FakeTerminal must stay at its address while the port can call
  // it.
  Parts(term).port.onCarrierLoss = [this] { RaiseCarrierLoss(term); };
}

void FakeTerminal::Type(std::initializer_list<std::string> units) {
  for (const auto& u : units) line->incoming.push_back(u);
}

std::string FakeTerminal::Sent() { return line->sent + Parts(term).port.Collected(); }

void FakeTerminal::ClearSent() {
  line->sent.clear();
  Parts(term).port.ForgetCollected();
}

}  // namespace mp::test
